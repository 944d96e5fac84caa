// A device's answer to DISC_UNIQUE_BRANCH. It is sent without a break, so it
// comes after the request's checksum in the request's frame, or as a frame of
// its own whose first byte the interface takes for the start code:
//
//   0 to 7 bytes 0xFE (preamble), 0xAA (separator),
//   12 bytes of the encoded UID, most significant byte first: each byte b
//   sent as b | 0xAA, then b | 0x55 (the two ANDed give it back),
//   4 bytes of the encoded checksum, the same way: the 16-bit sum of the 12
//   encoded UID bytes, high byte first.
//
// When several devices answer at once their bytes collide and the checksum
// fails: a monitor calls that a collision.
#pragma once

#include "rdm/Uid.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rdm {

inline constexpr std::uint8_t ReplyPreamble = 0xFE;
inline constexpr std::uint8_t ReplySeparator = 0xAA;

struct DiscoveryReply {
    std::size_t preamble = 0; // 0xFE bytes before the separator
    Uid uid;
    std::uint16_t checksum = 0; // as sent
    std::uint16_t computed = 0; // the sum of the encoded UID bytes

    bool ChecksumOk() const { return checksum == computed; }
    // Several devices answered at once.
    bool Collision() const { return !ChecksumOk(); }
};

// The reply at the start of `bytes`; nothing when they do not have its shape
// (at most 7 preamble bytes, the separator, 16 bytes after it). Bytes after
// the reply are left alone.
std::optional<DiscoveryReply> DecodeDiscoveryReply(std::span<const std::uint8_t> bytes);

// A reply with `preamble` bytes 0xFE (at most 7) for `uid`.
std::vector<std::uint8_t> EncodeDiscoveryReply(const Uid& uid, std::size_t preamble = 7);

} // namespace rdm
