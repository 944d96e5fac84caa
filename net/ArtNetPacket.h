// Art-Net packets Lumivane reads and sends: ArtDmx (levels), ArtNzs (another
// start code), ArtPoll and ArtPollReply. Pure functions over bytes; a
// datagram that is not what the layout says is refused with the reason.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace net {

constexpr std::uint16_t ArtNetPort = 6454;
constexpr std::uint16_t ArtNetMaxPortAddress = 32767;
constexpr std::uint16_t ArtNetProtocolVersion = 14;

enum class ArtOpCode : std::uint16_t {
    Poll = 0x2000,
    PollReply = 0x2100,
    Dmx = 0x5000,
    Nzs = 0x5100,
};

// ArtDmx when startCode is 0, ArtNzs otherwise (byte 13 then holds the start
// code, and there is no physical port).
struct ArtDmxData {
    std::uint8_t sequence = 0; // 1-255, 0: no sequencing
    std::uint8_t physical = 0; // ArtDmx only
    std::uint8_t startCode = 0;
    std::uint16_t portAddress = 0; // 15 bits: net (7), sub-net (4), universe (4)
    std::vector<std::uint8_t> slots; // 1 to 512 received; sent padded to an even length, at least 2
};

struct ArtPollData {
    std::uint8_t flags = 0;
    std::uint8_t diagPriority = 0;
};

// What a node says of itself; Lumivane fills the fields it has.
struct ArtPollReplyData {
    std::array<std::uint8_t, 4> ip{};
    std::uint16_t port = ArtNetPort;
    std::uint16_t firmwareVersion = 0;
    std::uint8_t netSwitch = 0; // bits 14-8 of the ports' Port-Address
    std::uint8_t subSwitch = 0; // bits 7-4
    std::string shortName; // at most 17 bytes on the wire
    std::string longName; // at most 63 bytes
    std::string nodeReport; // at most 63 bytes
    // Up to four ports: whether each inputs to or outputs from the network,
    // and its universe (bits 3-0).
    std::uint8_t numPorts = 0;
    std::array<std::uint8_t, 4> portTypes{};
    std::array<std::uint8_t, 4> swIn{};
    std::array<std::uint8_t, 4> swOut{};
    std::array<std::uint8_t, 6> mac{};
    std::uint8_t style = 0; // 0: a node
};

enum class ArtRefusal {
    TooShort,
    BadIdentifier, // not "Art-Net\0"
    BadOpCode, // not the packet asked for
    BadVersion, // protocol version below 14
    BadLength, // slot count odd, 0, above 512 or beyond the datagram
    BadPortAddress, // above 32767
};

// The OpCode of an Art-Net datagram, or none when it is not one.
std::optional<ArtOpCode> ArtNetOpCode(std::span<const std::uint8_t> datagram);

std::vector<std::uint8_t> EncodeArtDmx(const ArtDmxData& packet);
std::vector<std::uint8_t> EncodeArtPoll(const ArtPollData& packet);
std::vector<std::uint8_t> EncodeArtPollReply(const ArtPollReplyData& packet);

struct ArtDmxDecoded {
    std::optional<ArtDmxData> packet;
    ArtRefusal refusal = ArtRefusal::TooShort;
};
// ArtDmx or ArtNzs.
ArtDmxDecoded DecodeArtDmx(std::span<const std::uint8_t> datagram);

struct ArtPollDecoded {
    std::optional<ArtPollData> packet;
    ArtRefusal refusal = ArtRefusal::TooShort;
};
ArtPollDecoded DecodeArtPoll(std::span<const std::uint8_t> datagram);

struct ArtPollReplyDecoded {
    std::optional<ArtPollReplyData> packet;
    ArtRefusal refusal = ArtRefusal::TooShort;
};
ArtPollReplyDecoded DecodeArtPollReply(std::span<const std::uint8_t> datagram);

// A Port-Address as "net.subnet.universe" (0-127, 0-15, 0-15) or a plain
// number 0-32767.
std::optional<std::uint16_t> ParsePortAddress(const std::string& text);

} // namespace net
