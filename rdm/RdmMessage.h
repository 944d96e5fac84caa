// One RDM message as it travels in a frame of start code 0xCC. The frame's
// slots hold it from the sub-start code on:
//
//   slot  0      sub-start code 0x01
//         1      message length: from the start code through the last
//                parameter byte (24 + PDL); the checksum is not counted
//         2-7    destination UID       8-13  source UID
//         14     transaction number    15    port ID (requests) or
//                                            response type (responses)
//         16     message count         17-18 sub-device
//         19     command class         20-21 parameter ID
//         22     parameter data length (PDL)
//         23..   parameter data, then the checksum (2 bytes): the 16-bit sum
//                of every byte from the start code through the last
//                parameter byte
//
// Multi-byte fields are big-endian. Bytes after the checksum are not part of
// the message; a discovery reply may travel there (DiscoveryReply.h).
#pragma once

#include "rdm/Uid.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rdm {

inline constexpr std::uint8_t StartCode = 0xCC;
inline constexpr std::uint8_t SubStartCode = 0x01;
// The message length of a message without parameter data.
inline constexpr std::uint8_t HeaderLength = 24;

struct Message {
    std::uint8_t subStartCode = SubStartCode;
    std::uint8_t length = HeaderLength; // as the message says
    Uid destination;
    Uid source;
    std::uint8_t transaction = 0;
    std::uint8_t portOrResponse = 0; // the port ID of a request, the response type of a response
    std::uint8_t messageCount = 0;
    std::uint16_t subDevice = 0;
    std::uint8_t commandClass = 0;
    std::uint16_t pid = 0;
    std::vector<std::uint8_t> data; // its size is the PDL
    std::uint16_t checksum = 0; // as sent
    std::uint16_t computed = 0; // the sum of the message's bytes

    bool ChecksumOk() const { return checksum == computed; }
};

// Why the slots of a 0xCC frame are not a message; the frame is then shown
// as its bytes.
enum class Refusal {
    TooShort, // not even the fields before the parameter data
    BadSubStartCode,
    LengthMismatch, // the message length is not 24 + PDL
    LengthPastFrame, // the message and its checksum would run past the frame
};

// "too short", "bad sub-start code", ...: the reason in words.
const char* RefusalText(Refusal refusal);

struct DecodedMessage {
    std::optional<Message> message;
    std::optional<Refusal> refusal; // with no message
    std::span<const std::uint8_t> after; // the bytes after the checksum
};

// The message in the slots of a frame of start code 0xCC. Reads nothing past
// the slots.
DecodedMessage DecodeMessage(std::span<const std::uint8_t> slots);

// The slots of a frame carrying `message` (its data and fields as given; the
// length and checksum made to fit).
std::vector<std::uint8_t> EncodeMessage(const Message& message);

} // namespace rdm
