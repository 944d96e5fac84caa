// The RDM unit over bytes laid out by hand as the standard lays them out:
// one message, the refusals, the names of the numbers, the discovery reply
// and what a frame of the line holds.
#include "rdm/DiscoveryReply.h"
#include "rdm/RdmFrame.h"
#include "rdm/RdmMessage.h"
#include "rdm/RdmNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using rdm::Uid;

// Builds RDM bytes by hand, runs them through the encoder and decoder, and compares each field,
// refusal and name with values fixed here. GetDeviceInfo supplies one valid request, which the
// message tests decode, damage in one place or encode again. The discovery tests use Spot as the
// replying device, and the frame test joins both kinds of bytes as one frame. Slots exclude the
// start code 0xCC, yet the message length and the checksum both count it.
const Uid Controller{0x4C55, 0x00000001};
const Uid Spot{0x7A70, 0x12345678};

// GET DEVICE_INFO from the controller to the spot, transaction 5, port 1,
// as the frame's slots (after the start code 0xCC).
Bytes GetDeviceInfo()
{
    // The length 24 is the start code plus the 23 slots listed here; the two checksum bytes are
    // not counted. The slots have indexes 0 to 22, which the tests below rely on when they change
    // b[1] (length) or b[22] (PDL).
    Bytes b{0x01, 24, // sub-start code, message length
            0x7A, 0x70, 0x12, 0x34, 0x56, 0x78, // destination
            0x4C, 0x55, 0x00, 0x00, 0x00, 0x01, // source
            5,    1,    0,    0x00, 0x00, // transaction, port, message count, sub-device
            0x20, 0x00, 0x60, 0}; // GET_COMMAND, DEVICE_INFO, PDL 0
    // The sum starts at 0xCC because the start code belongs to the checksum but is not among the
    // slots. Here it comes to 0x040B, so 0x04 and then 0x0B follow, high byte first, at indexes 23
    // and 24.
    const unsigned sum = std::accumulate(b.begin(), b.end(), 0xCCu);
    b.push_back(static_cast<std::uint8_t>(sum >> 8));
    b.push_back(static_cast<std::uint8_t>(sum));
    return b;
}

TEST(RdmMessage, EveryFieldOfAHandLaidRequest)
{
    const auto decoded = rdm::DecodeMessage(GetDeviceInfo());
    // The refusal is read only when the assertion fails, which is when the decoder has given one
    // instead of a message.
    ASSERT_TRUE(decoded.message) << rdm::RefusalText(*decoded.refusal);
    const rdm::Message& m = *decoded.message;
    EXPECT_EQ(m.subStartCode, 0x01);
    EXPECT_EQ(m.length, 24);
    EXPECT_EQ(m.destination, Spot);
    EXPECT_EQ(m.source, Controller);
    EXPECT_EQ(m.transaction, 5);
    EXPECT_EQ(m.portOrResponse, 1);
    EXPECT_EQ(m.messageCount, 0);
    EXPECT_EQ(m.subDevice, 0);
    EXPECT_EQ(m.commandClass, rdm::GetCommand);
    EXPECT_EQ(m.pid, rdm::DeviceInfo);
    EXPECT_TRUE(m.data.empty());
    EXPECT_TRUE(m.ChecksumOk());
    EXPECT_EQ(m.checksum, m.computed);
    EXPECT_TRUE(decoded.after.empty());
    EXPECT_EQ(rdm::EncodeMessage(m), GetDeviceInfo()) << "encoded again, the same bytes";
}

// A wrong checksum is no refusal: the message still decodes and carries the received value beside
// the computed one, so the caller can tell them apart.
TEST(RdmMessage, ABadChecksumIsReadWithBothValues)
{
    Bytes b = GetDeviceInfo();
    const std::uint16_t good = static_cast<std::uint16_t>(b[23] << 8 | b[24]);
    // Flipping the lowest bit turns the received 0x040B into 0x040A. The computed value stays
    // 0x040B, as the checksum bytes are not part of their own sum.
    b[24] ^= 0x01;
    const auto decoded = rdm::DecodeMessage(b);
    ASSERT_TRUE(decoded.message);
    EXPECT_FALSE(decoded.message->ChecksumOk());
    EXPECT_EQ(decoded.message->computed, good);
    EXPECT_EQ(decoded.message->checksum, good ^ 0x01);
}

TEST(RdmMessage, WhatIsNoMessageIsRefusedWithItsReason)
{
    // Each case changes a fresh copy of the valid request, so a case has only its own damage and
    // the expected refusal has one cause.
    const auto with = [](auto change) {
        Bytes b = GetDeviceInfo();
        change(b);
        return b;
    };
    // The last two cases have a length and PDL that agree, so only the frame's size can refuse
    // them. A length of 24 needs 23 slots and 2 checksum bytes, 25 in all, and 24 are left. A
    // length of 30 with a PDL of 6 needs 31 slots, and 25 are there.
    const struct {
        const char* what;
        Bytes slots;
        rdm::Refusal refusal;
    } cases[] = {
        {"nothing", {}, rdm::Refusal::TooShort},
        {"the fields before the data cut", with([](Bytes& b) { b.resize(22); }), rdm::Refusal::TooShort},
        {"sub-start code 2", with([](Bytes& b) { b[0] = 0x02; }), rdm::Refusal::BadSubStartCode},
        {"a length of 23", with([](Bytes& b) { b[1] = 23; }), rdm::Refusal::LengthMismatch},
        {"a PDL of 1 with a length of 24", with([](Bytes& b) { b[22] = 1; }), rdm::Refusal::LengthMismatch},
        {"the checksum cut off", with([](Bytes& b) { b.pop_back(); }), rdm::Refusal::LengthPastFrame},
        {"data said but not sent", with([](Bytes& b) { b[1] = 30, b[22] = 6; }), rdm::Refusal::LengthPastFrame},
    };
    for (const auto& c : cases) {
        const auto decoded = rdm::DecodeMessage(c.slots);
        EXPECT_FALSE(decoded.message) << c.what;
        // Stops the test before the next line reads a refusal that is not there.
        ASSERT_TRUE(decoded.refusal) << c.what;
        EXPECT_EQ(*decoded.refusal, c.refusal) << c.what << ": " << rdm::RefusalText(*decoded.refusal);
    }
}

TEST(RdmMessage, EncodedAndDecodedAgainWithItsDataAndWhatFollows)
{
    // Neither length nor checksum is set here; the encoder has to work out both. The length is 24
    // plus 2 data bytes, 26, and the checksum is tested through ChecksumOk after decoding.
    rdm::Message m;
    m.destination = Controller;
    m.source = Spot;
    m.transaction = 200;
    m.portOrResponse = rdm::NackReason;
    m.messageCount = 3;
    m.subDevice = 0xFFFF;
    m.commandClass = rdm::SetCommandResponse;
    m.pid = 0x8123;
    m.data = {0x00, 0x04};
    Bytes slots = rdm::EncodeMessage(m);
    EXPECT_EQ(slots[1], 26) << "the length counts the start code and the data";
    // Bytes behind the checksum must neither spoil the message nor vanish: the decoder hands them
    // back in after, where a discovery reply would be looked for.
    slots.insert(slots.end(), {0xFE, 0xAA});
    const auto decoded = rdm::DecodeMessage(slots);
    ASSERT_TRUE(decoded.message);
    const rdm::Message& d = *decoded.message;
    EXPECT_EQ(d.destination, m.destination);
    EXPECT_EQ(d.source, m.source);
    EXPECT_EQ(d.transaction, 200);
    EXPECT_EQ(d.portOrResponse, rdm::NackReason);
    EXPECT_EQ(d.messageCount, 3);
    EXPECT_EQ(d.subDevice, 0xFFFF);
    EXPECT_EQ(d.commandClass, rdm::SetCommandResponse);
    EXPECT_EQ(d.pid, 0x8123);
    EXPECT_EQ(d.data, m.data);
    EXPECT_TRUE(d.ChecksumOk());
    EXPECT_EQ(Bytes(decoded.after.begin(), decoded.after.end()), (Bytes{0xFE, 0xAA}));
}

TEST(RdmNames, TheStandardsNamesAndTheManufacturersNumbers)
{
    // Both parts of a UID are padded with zeros to 4 and 8 hex digits, so 0xA becomes 0000000A.
    EXPECT_EQ(rdm::UidText(Spot), "7A70:12345678");
    EXPECT_EQ(rdm::UidText(rdm::AllDevices), "FFFF:FFFFFFFF");
    EXPECT_EQ(rdm::UidText({0x0001, 0xA}), "0001:0000000A");
    // The values sit at the edges of the ranges: 0x8000 and 0xFFDF are the first and last PIDs
    // written as a manufacturer's number, and 0xFFE0 lies just past them.
    const struct {
        std::string name, expected;
    } cases[] = {
        {rdm::CommandClassName(0x10), "DISCOVERY_COMMAND"},
        {rdm::CommandClassName(0x21), "GET_COMMAND_RESPONSE"},
        {rdm::CommandClassName(0x31), "SET_COMMAND_RESPONSE"},
        {rdm::CommandClassName(0x40), ""},
        {rdm::ResponseTypeName(0x00), "ACK"},
        {rdm::ResponseTypeName(0x01), "ACK_TIMER"},
        {rdm::ResponseTypeName(0x02), "NACK_REASON"},
        {rdm::ResponseTypeName(0x03), "ACK_OVERFLOW"},
        {rdm::ResponseTypeName(0x04), ""},
        {rdm::NackReasonName(0x0000), "NR_UNKNOWN_PID"},
        {rdm::NackReasonName(0x0004), "NR_WRITE_PROTECT"},
        {rdm::NackReasonName(0x000A), "NR_PROXY_BUFFER_FULL"},
        {rdm::NackReasonName(0x000B), ""},
        {rdm::PidName(0x0001), "DISC_UNIQUE_BRANCH"},
        {rdm::PidName(0x0060), "DEVICE_INFO"},
        {rdm::PidName(0x00F0), "DMX_START_ADDRESS"},
        {rdm::PidName(0x1031), "PRESET_PLAYBACK"},
        {rdm::PidName(0x8000), "manufacturer 0x8000"},
        {rdm::PidName(0xFFDF), "manufacturer 0xFFDF"},
        {rdm::PidName(0xFFE0), ""},
        {rdm::PidName(0x0061), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, c.expected);
}

// The spot's reply, by hand: each byte b as b | 0xAA, b | 0x55.
TEST(DiscoveryReply, TheEncodedBytesAsTheyTravel)
{
    // Two preamble bytes and the separator make 3, the six UID bytes take two each, 12, and the
    // two checksum bytes take 4. For 0x7A the pair is 0xFA, 0x7F, and ANDing the pair gives 0x7A
    // back, because 0xAA & 0x55 is 0.
    const Bytes reply = rdm::EncodeDiscoveryReply(Spot, 2);
    const Bytes expected{0xFE, 0xFE, 0xAA, 0xFA, 0x7F, 0xFA, 0x75, // 7A 70
                         0xBA, 0x57, 0xBE, 0x75, // 12 34
                         0xFE, 0x57, 0xFA, 0x7D}; // 56 78
    ASSERT_EQ(reply.size(), 3u + 12u + 4u);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 15), expected);
    // The checksum adds up the 12 encoded bytes, not the 6 bytes of the UID. For this reply it is
    // 0x07F8.
    unsigned sum = 0;
    for (std::size_t i = 3; i < 15; ++i)
        sum += reply[i];
    EXPECT_EQ(reply[15] & reply[16], (sum >> 8) & 0xFF);
    EXPECT_EQ(reply[17] & reply[18], sum & 0xFF);
}

TEST(DiscoveryReply, ReadWithAnyPreambleACollisionWhenTheChecksumFails)
{
    // The preamble may be missing or cut short on the line, so each length from 0 to 7 must give
    // the same UID and be reported as found.
    for (std::size_t preamble = 0; preamble <= 7; ++preamble) {
        const auto reply = rdm::DecodeDiscoveryReply(rdm::EncodeDiscoveryReply(Spot, preamble));
        ASSERT_TRUE(reply) << preamble;
        EXPECT_EQ(reply->uid, Spot);
        EXPECT_EQ(reply->preamble, preamble);
        EXPECT_TRUE(reply->ChecksumOk());
        EXPECT_FALSE(reply->Collision());
    }
    // Two devices at once: the bytes of both, ORed on the wire.
    const Bytes a = rdm::EncodeDiscoveryReply(Spot);
    // Both replies use the default preamble, so they have the same size and their bytes line up
    // for the OR below. The two checksums, 0x07F8 and 0x077D, merge to 0x07FD, while the merged
    // UID bytes add up to 0x0879. That difference is what reveals the collision.
    const Bytes b = rdm::EncodeDiscoveryReply({0x7A70, 0x00000099});
    Bytes both(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        both[i] = a[i] | b[i];
    const auto collided = rdm::DecodeDiscoveryReply(both);
    ASSERT_TRUE(collided);
    EXPECT_TRUE(collided->Collision());
    EXPECT_NE(collided->checksum, collided->computed);
}

TEST(DiscoveryReply, WhatHasNotItsShapeIsNoReply)
{
    // Seven preamble bytes are the most allowed, which puts the separator at index 7. One more in
    // front must make the whole thing no reply.
    const Bytes good = rdm::EncodeDiscoveryReply(Spot, 7);
    Bytes eight{0xFE};
    eight.insert(eight.end(), good.begin(), good.end());
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"nothing", {}},
        {"eight preamble bytes", eight},
        {"no separator", Bytes(good.begin(), good.begin() + 7)},
        {"a byte short", Bytes(good.begin(), good.end() - 1)},
        {"another byte for the separator",
         [&] {
             Bytes b = good;
             b[7] = 0xAB;
             return b;
         }()},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(rdm::DecodeDiscoveryReply(c.bytes)) << c.what;
}

TEST(RdmFrame, AFrameHoldsAMessageAReplyAfterItOrAReplyAlone)
{
    // A branch request over the whole UID range: the 12 data bytes are the lower bound, all zero,
    // and the upper bound, all 0xFF.
    rdm::Message branch;
    branch.destination = rdm::AllDevices;
    branch.source = Controller;
    branch.portOrResponse = 1;
    branch.commandClass = rdm::DiscoveryCommand;
    branch.pid = rdm::DiscUniqueBranch;
    branch.data = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    Bytes withReply = rdm::EncodeMessage(branch);
    const Bytes reply = rdm::EncodeDiscoveryReply(Spot, 7);
    withReply.insert(withReply.end(), reply.begin(), reply.end());

    // The start code is passed apart from the slots. The bytes left over after the message's
    // checksum are read as a reply, so one frame gives both.
    const auto both = rdm::ReadRdm(0xCC, withReply);
    ASSERT_TRUE(both && both->message && both->message->message);
    EXPECT_EQ(both->message->message->pid, rdm::DiscUniqueBranch);
    ASSERT_TRUE(both->reply);
    EXPECT_EQ(both->reply->uid, Spot);

    // A reply has no start code of its own, so its first preamble byte, 0xFE, arrives in that
    // place and the slots hold only the rest.
    const auto alone = rdm::ReadRdm(reply[0], Bytes(reply.begin() + 1, reply.end()));
    ASSERT_TRUE(alone && alone->reply);
    EXPECT_FALSE(alone->message);
    EXPECT_EQ(alone->reply->uid, Spot);

    // With start code 0xCC a frame that cannot be decoded still gives a result, holding the
    // refusal, so the reason is not lost.
    const auto refused = rdm::ReadRdm(0xCC, Bytes{0x02, 0x03});
    ASSERT_TRUE(refused && refused->message);
    EXPECT_EQ(refused->message->refusal, rdm::Refusal::TooShort);
    EXPECT_FALSE(refused->reply);

    // The slots are a valid message, so it is the start code 0x00 alone that rules it out.
    EXPECT_FALSE(rdm::ReadRdm(0x00, GetDeviceInfo())) << "levels are no RDM";
    EXPECT_FALSE(rdm::ReadRdm(0xFE, Bytes{0x01, 0x02})) << "0xFE without a reply's shape";
}

} // namespace
