// RDM as the dump writes it: one line per message or discovery reply.
#include "rdm/RdmNames.h"
#include "rdm/RdmText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Compares the text written for RDM messages and discovery replies with whole expected lines. Sent
// builds each message between these two UIDs and passes it through the encoder and decoder, so its
// length and checksums are those of a received message. A test that needs a state Sent cannot
// give, such as a bad checksum, changes the decoded copy afterwards.
const rdm::Uid Controller{0x4C55, 0x00000001};
const rdm::Uid Spot{0x7A70, 0x12345678};

// A message as it came off the line: encoded, then read back.
rdm::Message Sent(std::uint8_t commandClass, std::uint16_t pid, std::uint8_t portOrResponse, Bytes data = {})
{
    rdm::Message m;
    // The command class sets the direction: responses go from Spot to Controller, requests the
    // other way.
    const bool response = rdm::IsResponse(commandClass);
    m.source = response ? Spot : Controller;
    m.destination = response ? Controller : Spot;
    m.transaction = 5;
    m.portOrResponse = portOrResponse;
    m.commandClass = commandClass;
    m.pid = pid;
    m.data = std::move(data);
    // The result is read without a check, so the data given must encode to a message the decoder
    // accepts.
    return *rdm::DecodeMessage(rdm::EncodeMessage(m)).message;
}

TEST(RdmText, OneLinePerMessage)
{
    rdm::Message badChecksum = Sent(rdm::SetCommand, rdm::IdentifyDevice, 1, {1});
    // Set after decoding, because the encoder works out the checksum itself. One more than the
    // computed value is sure to differ, even where the cast wraps to 0.
    badChecksum.checksum = static_cast<std::uint16_t>(badChecksum.computed + 1);
    rdm::Message queued = Sent(rdm::GetCommandResponse, rdm::DeviceLabel, rdm::Ack, {'S', 'p', 'o', 't'});
    queued.messageCount = 2;
    // Requests end their head with port and sub-device; responses show the response type before
    // the UIDs instead, and a message count above 0 as "queued". The timer's 0x000F is 15 tenths,
    // written as 1.5 s.
    const struct {
        rdm::Message message;
        std::string line;
    } cases[] = {
        {Sent(rdm::GetCommand, rdm::DeviceInfo, 1), "GET DEVICE_INFO 4C55:00000001 -> 7A70:12345678 tn 5 port 1 sub 0"},
        {Sent(
             rdm::GetCommandResponse, rdm::DeviceInfo, rdm::Ack,
             {0x01, 0x00, 0x12, 0x34, 0x01, 0x01, 0x00, 0x02, 0x01, 0x03, 0x00, 0x10, 2, 4, 0x00, 0x25, 0x00, 0x00, 1}),
         "GET_RESPONSE DEVICE_INFO ACK 7A70:12345678 -> 4C55:00000001 tn 5: footprint 16, start address 37, "
         "personality 2 of 4, model 0x1234, category 0x0101, software 0x00020103, sub-devices 0, sensors 1, "
         "protocol 1.0"},
        {Sent(rdm::SetCommandResponse, rdm::DmxStartAddress, rdm::NackReason, {0x00, 0x04}),
         "SET_RESPONSE DMX_START_ADDRESS NACK_REASON 7A70:12345678 -> 4C55:00000001 tn 5: NR_WRITE_PROTECT"},
        {Sent(rdm::SetCommand, rdm::DmxStartAddress, 1, {0x00, 0x25}),
         "SET DMX_START_ADDRESS 4C55:00000001 -> 7A70:12345678 tn 5 port 1 sub 0: start address 37"},
        {queued, "GET_RESPONSE DEVICE_LABEL ACK 7A70:12345678 -> 4C55:00000001 tn 5 queued 2: \"Spot\""},
        {Sent(rdm::GetCommandResponse, rdm::DeviceInfo, rdm::AckTimer, {0x00, 0x0F}),
         "GET_RESPONSE DEVICE_INFO ACK_TIMER 7A70:12345678 -> 4C55:00000001 tn 5: again in 1.5 s"},
        {Sent(rdm::DiscoveryCommand, rdm::DiscUniqueBranch, 1, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
         "DISCOVERY DISC_UNIQUE_BRANCH 4C55:00000001 -> 7A70:12345678 tn 5 port 1 sub 0: 0000:00000000 to "
         "FFFF:FFFFFFFF"},
        {Sent(rdm::GetCommandResponse, 0x8001, rdm::Ack, {0xAB, 0x01}),
         "GET_RESPONSE manufacturer 0x8001 ACK 7A70:12345678 -> 4C55:00000001 tn 5: data AB 01"},
        {Sent(0x40, 0x0061, 1), "command class 0x40 PID 0x0061 4C55:00000001 -> 7A70:12345678 tn 5 port 1 sub 0"},
        {badChecksum,
         "SET IDENTIFY_DEVICE 4C55:00000001 -> 7A70:12345678 tn 5 port 1 sub 0: on (checksum bad: " +
             [&] {
                 // The longest text is 24 characters and the terminating zero, so 32 is enough.
                 char t[32];
                 std::snprintf(t, sizeof t, "0x%04X, computed 0x%04X)", badChecksum.checksum, badChecksum.computed);
                 return std::string(t);
             }()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rdm::MessageText(c.message), c.line);
}

TEST(RdmText, ADiscoveryReplyOrACollision)
{
    const auto reply = rdm::DecodeDiscoveryReply(rdm::EncodeDiscoveryReply(Spot));
    ASSERT_TRUE(reply);
    EXPECT_EQ(rdm::ReplyText(*reply), "discovery reply 7A70:12345678");
    // The differing checksums alone turn the copy into a collision. Its UID is then left out of
    // the text, since the bits of several devices may be mixed in it.
    rdm::DiscoveryReply collided = *reply;
    collided.checksum = 0x0A1B;
    collided.computed = 0x0A1C;
    EXPECT_EQ(rdm::ReplyText(collided), "discovery reply: collision (checksum 0x0A1B, computed 0x0A1C)");
    // A response counts as discovery as well as a request; a GET does not.
    EXPECT_TRUE(rdm::IsDiscovery(Sent(rdm::DiscoveryCommandResponse, rdm::DiscMute, rdm::Ack)));
    EXPECT_FALSE(rdm::IsDiscovery(Sent(rdm::GetCommand, rdm::DeviceInfo, 1)));
}

} // namespace
