// The sACN data packet: a universe's slots with the source's identity, its
// priority and its sequence. Encoding and decoding are pure functions over
// bytes; a packet that does not hold exactly what the layout says is refused
// with the reason, never half-read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace net {

constexpr std::uint16_t SacnPort = 5568;
constexpr std::uint16_t SacnMinUniverse = 1;
constexpr std::uint16_t SacnMaxUniverse = 63999;
constexpr std::uint8_t SacnDefaultPriority = 100;
constexpr std::uint8_t SacnMaxPriority = 200;
// Start code of a packet that carries a priority per slot instead of levels.
constexpr std::uint8_t SacnPerSlotPriorityCode = 0xDD;

// A source's component identifier (a UUID), stable for the source's life.
using Cid = std::array<std::uint8_t, 16>;

struct SacnData {
    Cid cid{};
    std::string sourceName; // UTF-8, at most 63 bytes on the wire
    std::uint8_t priority = SacnDefaultPriority;
    std::uint16_t syncAddress = 0;
    std::uint8_t sequence = 0;
    bool preview = false;
    bool terminated = false;
    bool forceSync = false;
    std::uint16_t universe = SacnMinUniverse;
    std::uint8_t startCode = 0;
    std::vector<std::uint8_t> slots; // 0 to 512
};

// Why a datagram is not a data packet we take.
enum class SacnRefusal {
    TooShort,
    BadIdentifier, // preamble, post-amble or the ACN packet identifier
    BadVector, // root, framing or DMP vector, or address/data type
    BadLength, // a flags-and-length field or the value count disagrees with the size
    BadUniverse, // 0 or above 63999
    BadPriority, // above 200
};

// The bytes of a data packet (126 + slots bytes). The source name is cut to
// 63 bytes at a whole UTF-8 character; slots beyond 512 are not sent.
std::vector<std::uint8_t> EncodeSacnData(const SacnData& packet);

// The data packet the datagram holds, or why not.
struct SacnDecoded {
    std::optional<SacnData> packet;
    SacnRefusal refusal = SacnRefusal::TooShort; // when there is no packet
};
SacnDecoded DecodeSacnData(std::span<const std::uint8_t> datagram);

// The multicast group of a universe: 239.255.(U >> 8).(U & 0xFF).
std::array<std::uint8_t, 4> SacnMulticastGroup(std::uint16_t universe);

} // namespace net
