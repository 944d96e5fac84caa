// The parameter data of the messages a monitor reads: each kind from bytes
// laid out as the standard lays them out, and data that does not fit its
// kind left as bytes.
#include "rdm/ParameterData.h"
#include "rdm/RdmNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds messages with chosen parameter data and checks which alternative of the ParameterData
// variant the decoder picks and what its fields hold. Of makes the message without encoding it, so
// length and checksum play no part. The slot shared by port and response type gets responseType
// for a response and port 1 for a request, where the argument is ignored. As then takes out the
// expected alternative, while the last test expects std::monostate, which stands for data left as
// bytes.
rdm::Message Of(std::uint8_t commandClass, std::uint16_t pid, Bytes data, std::uint8_t responseType = rdm::Ack)
{
    rdm::Message m;
    m.commandClass = commandClass;
    m.pid = pid;
    m.portOrResponse = rdm::IsResponse(commandClass) ? responseType : 1;
    m.data = std::move(data);
    return m;
}

// Decodes and returns the alternative T. If another one is held, the failure is recorded with its
// index and an empty T is returned, so the test goes on where std::get would throw.
template <class T>
T As(const rdm::Message& m)
{
    const rdm::ParameterData data = rdm::DecodeParameterData(m);
    EXPECT_TRUE(std::holds_alternative<T>(data)) << "index " << data.index();
    return std::holds_alternative<T>(data) ? std::get<T>(data) : T{};
}

TEST(RdmParameterData, DeviceInfoFieldByField)
{
    // The fields take 19 bytes in all, numbers of several bytes with the high byte first: 0x00,
    // 0x25 is 37. The two personality bytes are the current one and then the number of them.
    const auto d = As<rdm::DeviceInfoData>(Of(rdm::GetCommandResponse, rdm::DeviceInfo,
                                              {0x01, 0x00, // protocol 1.0
                                               0x12, 0x34, // model
                                               0x01, 0x01, // a fixture
                                               0x00, 0x02, 0x01, 0x03, // software version
                                               0x00, 0x10, // footprint 16
                                               2, 4, // personality 2 of 4
                                               0x00, 0x25, // start address 37
                                               0x00, 0x00, 1})); // no sub-devices, 1 sensor
    EXPECT_EQ(d.protocolVersion, 0x0100);
    EXPECT_EQ(d.modelId, 0x1234);
    EXPECT_EQ(d.productCategory, 0x0101);
    EXPECT_EQ(d.softwareVersionId, 0x00020103u);
    EXPECT_EQ(d.footprint, 16);
    EXPECT_EQ(d.personality, 2);
    EXPECT_EQ(d.personalities, 4);
    EXPECT_EQ(d.startAddress, 37);
    EXPECT_EQ(d.subDeviceCount, 0);
    EXPECT_EQ(d.sensorCount, 1);
}

TEST(RdmParameterData, EachKindFromItsBytes)
{
    // A start address has the same two bytes in a GET response and in a SET: 0x01, 0xF4 is 256 +
    // 244 = 500.
    EXPECT_EQ(As<rdm::StartAddressData>(Of(rdm::GetCommandResponse, rdm::DmxStartAddress, {0x01, 0xF4})).startAddress,
              500);
    EXPECT_EQ(As<rdm::StartAddressData>(Of(rdm::SetCommand, rdm::DmxStartAddress, {0x00, 0x01})).startAddress, 1);
    EXPECT_EQ(As<rdm::LabelData>(Of(rdm::GetCommandResponse, rdm::DeviceLabel, {'S', 'p', 'o', 't', ' ', '3'})).label,
              "Spot 3");
    EXPECT_EQ(As<rdm::LabelData>(Of(rdm::SetCommand, rdm::DeviceLabel, {'A', '\n', 0x1B, 'B'})).label, "A??B")
        << "a label is made safe to show";
    // A label without bytes is still a label, not data that fails to fit.
    EXPECT_EQ(As<rdm::LabelData>(Of(rdm::GetCommandResponse, rdm::ManufacturerLabel, {})).label, "");
    const auto personality = As<rdm::PersonalityData>(Of(rdm::GetCommandResponse, rdm::DmxPersonality, {2, 4}));
    EXPECT_EQ(personality.personality, 2);
    EXPECT_EQ(personality.personalities, 4);
    // A SET names only the wanted personality, one byte, so no number of personalities comes with
    // it. The GET response above has both bytes.
    EXPECT_FALSE(As<rdm::PersonalityData>(Of(rdm::SetCommand, rdm::DmxPersonality, {3})).personalities);
    // One byte of personality and two of footprint come first; whatever follows is the text.
    const auto description = As<rdm::PersonalityDescriptionData>(
        Of(rdm::GetCommandResponse, rdm::DmxPersonalityDescription, {2, 0x00, 0x10, 'B', 'a', 's', 'i', 'c'}));
    EXPECT_EQ(description.personality, 2);
    EXPECT_EQ(description.footprint, 16);
    EXPECT_EQ(description.description, "Basic");
    EXPECT_TRUE(As<rdm::IdentifyData>(Of(rdm::SetCommand, rdm::IdentifyDevice, {1})).on);
    EXPECT_FALSE(As<rdm::IdentifyData>(Of(rdm::GetCommandResponse, rdm::IdentifyDevice, {0})).on);
    EXPECT_EQ(As<rdm::SupportedParametersData>(
                  Of(rdm::GetCommandResponse, rdm::SupportedParameters, {0x00, 0x82, 0x80, 0x01}))
                  .pids,
              (std::vector<std::uint16_t>{0x0082, 0x8001}));
    // One status message takes 9 bytes, so this data holds exactly one. Its value field is signed:
    // 0xFF, 0xFE is -2, not 65534.
    const auto status = As<rdm::StatusMessagesData>(
        Of(rdm::GetCommandResponse, rdm::StatusMessages, {0x00, 0x01, 0x02, 0x00, 0x21, 0xFF, 0xFE, 0x00, 0x05}));
    ASSERT_EQ(status.messages.size(), 1u);
    EXPECT_EQ(status.messages[0], (rdm::StatusMessage{1, 2, 0x21, -2, 5}));
    // The sensor number is followed by four signed 16-bit values. 0xFF, 0x9C is 65436 - 65536 =
    // -100. The second value, 0 here, is not compared.
    const auto sensor = As<rdm::SensorValueData>(
        Of(rdm::GetCommandResponse, rdm::SensorValue, {3, 0xFF, 0x9C, 0x00, 0x00, 0x00, 0x64, 0x00, 0x0A}));
    EXPECT_EQ(sensor.sensor, 3);
    EXPECT_EQ(sensor.present, -100);
    EXPECT_EQ(sensor.highest, 100);
    EXPECT_EQ(sensor.recorded, 10);
    // The two bounds are whole UIDs of 6 bytes each, lower first.
    const auto branch = As<rdm::UniqueBranchData>(
        Of(rdm::DiscoveryCommand, rdm::DiscUniqueBranch, {0, 0, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(branch.lower, (rdm::Uid{0, 0}));
    EXPECT_EQ(branch.upper, (rdm::Uid{0x7FFF, 0xFFFFFFFF}));
    // The control field takes 2 bytes and the binding UID 6 more. The binding may be left out, as
    // in the DISC_UN_MUTE response below, so 8 and 2 bytes both fit.
    const auto mute = As<rdm::MuteData>(
        Of(rdm::DiscoveryCommandResponse, rdm::DiscMute, {0x00, 0x01, 0x7A, 0x70, 0x00, 0x00, 0x00, 0x02}));
    EXPECT_EQ(mute.control, 1);
    EXPECT_EQ(mute.binding, (rdm::Uid{0x7A70, 2}));
    EXPECT_FALSE(As<rdm::MuteData>(Of(rdm::DiscoveryCommandResponse, rdm::DiscUnMute, {0x00, 0x00})).binding);
    // The response type is looked at before the PID: with NACK_REASON the bytes 0x00, 0x04 are
    // reason 4, although the same two bytes under DMX_START_ADDRESS would otherwise be address 4.
    EXPECT_EQ(
        As<rdm::NackData>(Of(rdm::SetCommandResponse, rdm::DmxStartAddress, {0x00, 0x04}, rdm::NackReason)).reason, 4);
    // The delay counts tenths of a second, so 10 is one second. It takes the place of the 19 bytes
    // an ACK would bring for DEVICE_INFO.
    EXPECT_EQ(As<rdm::AckTimerData>(Of(rdm::GetCommandResponse, rdm::DeviceInfo, {0x00, 0x0A}, rdm::AckTimer)).tenths,
              10);
}

// Data of a length its kind does not have, of a kind not read, or of an
// ACK_OVERFLOW (the rest comes in the next response) stays bytes.
TEST(RdmParameterData, WhatDoesNotFitItsKindStaysBytes)
{
    // The lengths miss by as little as they can: 18 bytes where DEVICE_INFO has 19, 10 where
    // status messages come in nines, 11 where two UIDs need 12, and 3 where a mute has 2 or 8. The
    // ACK_OVERFLOW data would pass as a label, so only its response type keeps it as bytes.
    const struct {
        const char* what;
        rdm::Message message;
    } cases[] = {
        {"DEVICE_INFO a byte short", Of(rdm::GetCommandResponse, rdm::DeviceInfo, Bytes(18, 0))},
        {"DEVICE_INFO asked for", Of(rdm::GetCommand, rdm::DeviceInfo, {})},
        {"a start address of 3 bytes", Of(rdm::SetCommand, rdm::DmxStartAddress, {0, 1, 2})},
        {"a label of 33 bytes", Of(rdm::GetCommandResponse, rdm::DeviceLabel, Bytes(33, 'x'))},
        {"a GET of a label", Of(rdm::GetCommand, rdm::DeviceLabel, {})},
        {"SUPPORTED_PARAMETERS of an odd length", Of(rdm::GetCommandResponse, rdm::SupportedParameters, {0, 1, 2})},
        {"STATUS_MESSAGES of 10 bytes", Of(rdm::GetCommandResponse, rdm::StatusMessages, Bytes(10, 0))},
        {"DISC_UNIQUE_BRANCH of 11 bytes", Of(rdm::DiscoveryCommand, rdm::DiscUniqueBranch, Bytes(11, 0))},
        {"a mute of 3 bytes", Of(rdm::DiscoveryCommandResponse, rdm::DiscMute, {0, 1, 2})},
        {"a NACK of 1 byte", Of(rdm::SetCommandResponse, rdm::DeviceLabel, {4}, rdm::NackReason)},
        {"an ACK_OVERFLOW", Of(rdm::GetCommandResponse, rdm::DeviceLabel, {'a'}, rdm::AckOverflow)},
        {"a manufacturer's PID", Of(rdm::GetCommandResponse, 0x8001, {1, 2})},
    };
    // std::monostate means no reading was made; a half-filled struct of the right kind would fail
    // here.
    for (const auto& c : cases)
        EXPECT_TRUE(std::holds_alternative<std::monostate>(rdm::DecodeParameterData(c.message))) << c.what;
}

} // namespace
