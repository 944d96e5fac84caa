// The parameter data of the messages a monitor reads, decoded by parameter
// ID and command class; data of any other kind stays bytes (std::monostate).
// Labels and descriptions come out safe to show (text/PrintableText.h).
#pragma once

#include "rdm/RdmMessage.h"
#include "rdm/Uid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rdm {

// DEVICE_INFO's response.
struct DeviceInfoData {
    std::uint16_t protocolVersion = 0;
    std::uint16_t modelId = 0;
    std::uint16_t productCategory = 0; // its high byte names the group
    std::uint32_t softwareVersionId = 0;
    std::uint16_t footprint = 0;
    std::uint8_t personality = 0;
    std::uint8_t personalities = 0;
    std::uint16_t startAddress = 0; // 0xFFFF when the footprint is 0
    std::uint16_t subDeviceCount = 0;
    std::uint8_t sensorCount = 0;
};

// DMX_START_ADDRESS: a GET's response or a SET.
struct StartAddressData {
    std::uint16_t startAddress = 0;
};

// DEVICE_LABEL, MANUFACTURER_LABEL, DEVICE_MODEL_DESCRIPTION,
// SOFTWARE_VERSION_LABEL: up to 32 bytes of text.
struct LabelData {
    std::string label;
};

// DMX_PERSONALITY: a GET's response has the count, a SET only the choice.
struct PersonalityData {
    std::uint8_t personality = 0;
    std::optional<std::uint8_t> personalities;
};

// DMX_PERSONALITY_DESCRIPTION's response.
struct PersonalityDescriptionData {
    std::uint8_t personality = 0;
    std::uint16_t footprint = 0;
    std::string description;
};

// IDENTIFY_DEVICE: a GET's response or a SET.
struct IdentifyData {
    bool on = false;
};

// SUPPORTED_PARAMETERS' response.
struct SupportedParametersData {
    std::vector<std::uint16_t> pids;
};

struct StatusMessage {
    std::uint16_t subDevice = 0;
    std::uint8_t type = 0;
    std::uint16_t messageId = 0;
    std::int16_t value1 = 0;
    std::int16_t value2 = 0;
    bool operator==(const StatusMessage&) const = default;
};

// STATUS_MESSAGES' response.
struct StatusMessagesData {
    std::vector<StatusMessage> messages;
};

// SENSOR_VALUE's response.
struct SensorValueData {
    std::uint8_t sensor = 0;
    std::int16_t present = 0;
    std::int16_t lowest = 0;
    std::int16_t highest = 0;
    std::int16_t recorded = 0;
};

// DISC_UNIQUE_BRANCH's request: the UIDs asked to answer.
struct UniqueBranchData {
    Uid lower;
    Uid upper;
};

// DISC_MUTE's and DISC_UN_MUTE's response.
struct MuteData {
    std::uint16_t control = 0;
    std::optional<Uid> binding;
};

// A response of type ACK_TIMER: when to ask again.
struct AckTimerData {
    std::uint16_t tenths = 0; // of a second
};

// A response of type NACK_REASON.
struct NackData {
    std::uint16_t reason = 0;
};

using ParameterData =
    std::variant<std::monostate, DeviceInfoData, StartAddressData, LabelData, PersonalityData,
                 PersonalityDescriptionData, IdentifyData, SupportedParametersData, StatusMessagesData, SensorValueData,
                 UniqueBranchData, MuteData, AckTimerData, NackData>;

// What the message's data says, where its kind is one read here and its
// length fits; std::monostate otherwise (the data is then shown as bytes).
ParameterData DecodeParameterData(const Message& message);

} // namespace rdm
