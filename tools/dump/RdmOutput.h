// What the dump writes of a frame of RDM beside the frame's own line. Text:
// a line in words for the message and one for a discovery reply, each
// beginning "RDM " (rdm/RdmText.h). Json: the member "rdm" of the frame's
// line, with these keys where they apply:
//
//   command_class ("GET_COMMAND"), pid ("DEVICE_INFO", null for one the
//   standard does not name), pid_number, source_uid, destination_uid
//   ("7A70:12345678"), transaction, port_id (requests) or response_type
//   ("ACK", "ACK_TIMER", "NACK_REASON", "ACK_OVERFLOW"), nack_reason
//   ("NR_WRITE_PROTECT"), message_count, sub_device, data_length, checksum
//   ("ok" or "bad"), data (the parameter data read: an object), and for a
//   discovery reply "discovery_reply": {"uid": "...", "checksum": "ok"} (a
//   collision: "bad", and "collision": true). A frame of 0xCC that is no
//   message has "refused" with the reason instead.
#pragma once

#include "line/DmxFrame.h"
#include "rdm/RdmFrame.h"

#include <optional>
#include <string>

// What a frame holds of RDM: a message of start code 0xCC (or why it is
// none), a device's discovery reply; nothing for any other frame, or for
// one received with an error.
std::optional<rdm::RdmReading> RdmOf(const DmxFrame& frame);
// Whether it belongs to discovery: a discovery message or a device's reply.
bool IsDiscoveryTraffic(const rdm::RdmReading& reading);
// The text format's lines, each with its line end, appended to `out`.
void AppendRdmLines(const rdm::RdmReading& reading, std::string& out);
// "\"rdm\":{...}".
std::string JsonRdmMember(const rdm::RdmReading& reading);
