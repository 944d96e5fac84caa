// RDM as a monitor writes it, one line per message or reply:
//
//   RDM GET DEVICE_INFO 4C55:00000001 -> 7A70:12345678 tn 5 port 1 sub 0
//   RDM GET_RESPONSE DEVICE_INFO ACK 7A70:12345678 -> 4C55:00000001 tn 5:
//       footprint 16, start address 37, personality 2 of 4, ...
//   RDM SET_RESPONSE DMX_START_ADDRESS NACK_REASON ... tn 7: NR_WRITE_PROTECT
//   RDM discovery reply 7A70:12345678
//   RDM discovery reply: collision (checksum 0x0A1B, computed 0x0A1C)
//
// (each on one line). A bad checksum says so with both values.
#pragma once

#include "rdm/DiscoveryReply.h"
#include "rdm/ParameterData.h"
#include "rdm/RdmMessage.h"

#include <string>

namespace rdm {

// "GET", "SET", "DISCOVERY", and "..._RESPONSE" for their responses;
// "command class 0x40" for any other.
std::string CommandText(std::uint8_t commandClass);
// The PID's name, "manufacturer 0x8001", or "PID 0x0061" for one unnamed.
std::string PidText(std::uint16_t pid);
// What the parameter data says ("footprint 16, start address 37, ..."), or
// its bytes in hex ("data 01 02") when they are not read; empty without data.
std::string DataText(const Message& message, const ParameterData& data);
// The message's line, without "RDM " and without a line end.
std::string MessageText(const Message& message);
// The reply's line, without "RDM " and without a line end.
std::string ReplyText(const DiscoveryReply& reply);

// Whether the message belongs to discovery (its command class is one of
// discovery's).
bool IsDiscovery(const Message& message);

} // namespace rdm
