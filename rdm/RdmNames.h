// The names RDM gives its numbers, as a monitor shows them: command classes,
// response types, NACK reasons and the parameter IDs of the standard.
#pragma once

#include <cstdint>
#include <string>

namespace rdm {

enum CommandClass : std::uint8_t {
    DiscoveryCommand = 0x10,
    DiscoveryCommandResponse = 0x11,
    GetCommand = 0x20,
    GetCommandResponse = 0x21,
    SetCommand = 0x30,
    SetCommandResponse = 0x31,
};

enum ResponseType : std::uint8_t {
    Ack = 0x00,
    AckTimer = 0x01,
    NackReason = 0x02,
    AckOverflow = 0x03,
};

// The parameter IDs the decoder reads the data of.
enum Pid : std::uint16_t {
    DiscUniqueBranch = 0x0001,
    DiscMute = 0x0002,
    DiscUnMute = 0x0003,
    StatusMessages = 0x0030,
    SupportedParameters = 0x0050,
    DeviceInfo = 0x0060,
    DeviceModelDescription = 0x0080,
    ManufacturerLabel = 0x0081,
    DeviceLabel = 0x0082,
    SoftwareVersionLabel = 0x00C0,
    DmxPersonality = 0x00E0,
    DmxPersonalityDescription = 0x00E1,
    DmxStartAddress = 0x00F0,
    SensorValue = 0x0201,
    IdentifyDevice = 0x1000,
};

// "GET_COMMAND"; empty for a number that is no command class.
std::string CommandClassName(std::uint8_t commandClass);
// Whether the command class is a response (the odd ones).
constexpr bool IsResponse(std::uint8_t commandClass)
{
    return (commandClass & 0x01) != 0;
}
// "ACK", "ACK_TIMER", "NACK_REASON", "ACK_OVERFLOW"; empty for any other.
std::string ResponseTypeName(std::uint8_t responseType);
// "NR_WRITE_PROTECT"; empty for a reason the standard does not name.
std::string NackReasonName(std::uint16_t reason);
// "DEVICE_INFO"; "manufacturer 0x8001" for a manufacturer's own PID; empty
// for any other the standard does not name.
std::string PidName(std::uint16_t pid);

} // namespace rdm
