/*
 * Converts Art-Net packets between bytes and structs at fixed offsets. Each encoder starts from
 * Header, which gives a zeroed buffer with the common fields, and then writes its own fields into
 * it. Each decoder first runs HeaderRefusal, whose size check keeps the later reads at fixed
 * offsets in bounds, and then checks what is particular to its packet. The result holds either a
 * packet or a reason: the refusal beside a packet is only a filler, so test the packet first.
 * ParsePortAddress stands apart and reads an address from text.
 */
#include "net/ArtNetPacket.h"

#include "net/Decimal.h"
#include "net/WireFields.h"

#include <algorithm>

namespace net {

namespace {

constexpr std::uint8_t Identifier[] = {'A', 'r', 't', '-', 'N', 'e', 't', 0};
constexpr std::size_t OpCodeAt = 8;
constexpr std::size_t VersionAt = 10; // not in ArtPollReply

// ArtDmx and ArtNzs.
constexpr std::size_t SequenceAt = 12;
constexpr std::size_t PhysicalAt = 13; // the start code in ArtNzs
constexpr std::size_t SubUniAt = 14;
constexpr std::size_t NetAt = 15;
constexpr std::size_t LengthAt = 16;
constexpr std::size_t DmxHeaderSize = 18;
constexpr std::size_t MaxSlots = 512;

// ArtPoll: the fields every version has.
constexpr std::size_t PollFlagsAt = 12;
constexpr std::size_t PollDiagPriorityAt = 13;
constexpr std::size_t PollSize = 14;

// ArtPollReply.
constexpr std::size_t ReplyIpAt = 10;
constexpr std::size_t ReplyPortAt = 14; // low byte first
constexpr std::size_t ReplyVersionInfoAt = 16;
constexpr std::size_t ReplyNetSwitchAt = 18;
constexpr std::size_t ReplySubSwitchAt = 19;
constexpr std::size_t ReplyShortNameAt = 26;
constexpr std::size_t ReplyShortNameSize = 18;
constexpr std::size_t ReplyLongNameAt = 44;
constexpr std::size_t ReplyLongNameSize = 64;
constexpr std::size_t ReplyNodeReportAt = 108;
constexpr std::size_t ReplyNodeReportSize = 64;
constexpr std::size_t ReplyNumPortsLoAt = 173;
constexpr std::size_t ReplyPortTypesAt = 174;
constexpr std::size_t ReplySwInAt = 186;
constexpr std::size_t ReplySwOutAt = 190;
constexpr std::size_t ReplyStyleAt = 200;
constexpr std::size_t ReplyMacAt = 201;
constexpr std::size_t ReplySize = 239;

// A header of `size` bytes (zeroed past it) with the ID, the OpCode and,
// unless it is an ArtPollReply, the protocol version.
std::vector<std::uint8_t> Header(ArtOpCode op, std::size_t size)
{
    // The vector starts as zeros, so padding and fields an encoder leaves alone go out as 0.
    std::vector<std::uint8_t> bytes(size);
    std::copy(std::begin(Identifier), std::end(Identifier), bytes.begin());
    Put16Le(bytes, OpCodeAt, static_cast<std::uint16_t>(op));
    // An ArtPollReply has its IP address at byte 10, where the other packets carry the version, so
    // no version may be written there for it.
    if (op != ArtOpCode::PollReply)
        Put16Be(bytes, VersionAt, ArtNetProtocolVersion);
    return bytes;
}

// Why `b` is no packet of one of `ops` with a header of `minSize` bytes, if it is not.
std::optional<ArtRefusal> HeaderRefusal(std::span<const std::uint8_t> b, std::size_t minSize,
                                        std::initializer_list<ArtOpCode> ops)
{
    // This comes first because the version is read at bytes 10 and 11; the callers' minimum sizes
    // all reach past them. A short datagram is therefore TooShort even when its identifier is
    // wrong too.
    if (b.size() < minSize)
        return ArtRefusal::TooShort;
    const auto op = ArtNetOpCode(b);
    if (!op)
        return ArtRefusal::BadIdentifier;
    if (std::find(ops.begin(), ops.end(), *op) == ops.end())
        return ArtRefusal::BadOpCode;
    // Only older versions are refused: 14 and above pass, so a sender with a newer protocol is
    // still read.
    if (*op != ArtOpCode::PollReply && Get16Be(b, VersionAt) < ArtNetProtocolVersion)
        return ArtRefusal::BadVersion;
    return std::nullopt;
}

// The array's own length sets how many bytes are read, with no check here, so the caller must have
// verified the size of the datagram.
template <typename Array>
void CopyOut(std::span<const std::uint8_t> b, std::size_t at, Array& to)
{
    std::copy_n(b.begin() + at, to.size(), to.begin());
}

template <typename Array>
void CopyIn(std::span<std::uint8_t> b, std::size_t at, const Array& from)
{
    std::copy(from.begin(), from.end(), b.begin() + at);
}

} // namespace

std::optional<ArtOpCode> ArtNetOpCode(std::span<const std::uint8_t> datagram)
{
    // The size is tested before the compare, which reads eight bytes from the datagram whatever
    // its length.
    if (datagram.size() < OpCodeAt + 2 || !std::equal(std::begin(Identifier), std::end(Identifier), datagram.begin()))
        return std::nullopt;
    // Any OpCode, known or not: the caller counts the ones it does not take.
    return static_cast<ArtOpCode>(Get16Le(datagram, OpCodeAt));
}

std::vector<std::uint8_t> EncodeArtDmx(const ArtDmxData& packet)
{
    const bool levels = packet.startCode == 0;
    // Slots past 512 are dropped without an error.
    const std::size_t length = std::min(packet.slots.size(), MaxSlots);
    // Rounds up to an even count of at least 2: 0 and 1 slots give 2, 3 give 4, 512 stay 512. The
    // extra bytes are zeros from Header.
    const std::size_t sent = std::max<std::size_t>(2, length + length % 2);
    auto bytes = Header(levels ? ArtOpCode::Dmx : ArtOpCode::Nzs, DmxHeaderSize + sent);
    bytes[SequenceAt] = packet.sequence;
    bytes[PhysicalAt] = levels ? packet.physical : packet.startCode;
    // Keeps 15 bits, so 0x8001 goes out as 1; with the top bit set, DecodeArtDmx would refuse the
    // packet.
    const std::uint16_t portAddress = packet.portAddress & ArtNetMaxPortAddress;
    bytes[SubUniAt] = static_cast<std::uint8_t>(portAddress);
    bytes[NetAt] = static_cast<std::uint8_t>(portAddress >> 8);
    Put16Be(bytes, LengthAt, static_cast<std::uint16_t>(sent));
    // Copies length and not sent, since the padding has no counterpart in the source vector.
    std::copy_n(packet.slots.begin(), length, bytes.begin() + DmxHeaderSize);
    return bytes;
}

ArtDmxDecoded DecodeArtDmx(std::span<const std::uint8_t> b)
{
    if (const auto why = HeaderRefusal(b, DmxHeaderSize, {ArtOpCode::Dmx, ArtOpCode::Nzs}))
        return {std::nullopt, *why};
    const bool levels = ArtNetOpCode(b) == ArtOpCode::Dmx;
    // Start code 0 travels in ArtDmx only: an ArtNzs of it is not one.
    if (!levels && b[PhysicalAt] == 0)
        return {std::nullopt, ArtRefusal::BadOpCode};
    // The limit is 127, the high byte of the largest 15-bit address; the low byte can then take
    // any value.
    if (b[NetAt] > ArtNetMaxPortAddress >> 8)
        return {std::nullopt, ArtRefusal::BadPortAddress};
    const std::size_t length = Get16Be(b, LengthAt);
    // The count comes from the sender, so it is compared with the real size before slots are
    // copied: a count of 512 needs 530 bytes. Bytes past the counted slots are ignored.
    if (length == 0 || length % 2 != 0 || length > MaxSlots || DmxHeaderSize + length > b.size())
        return {std::nullopt, ArtRefusal::BadLength};

    ArtDmxData packet;
    packet.sequence = b[SequenceAt];
    packet.physical = levels ? b[PhysicalAt] : 0;
    packet.startCode = levels ? 0 : b[PhysicalAt];
    packet.portAddress = static_cast<std::uint16_t>(b[NetAt] << 8 | b[SubUniAt]);
    packet.slots.assign(b.begin() + DmxHeaderSize, b.begin() + DmxHeaderSize + length);
    return {std::move(packet), ArtRefusal::TooShort};
}

std::vector<std::uint8_t> EncodeArtPoll(const ArtPollData& packet)
{
    auto bytes = Header(ArtOpCode::Poll, PollSize);
    bytes[PollFlagsAt] = packet.flags;
    bytes[PollDiagPriorityAt] = packet.diagPriority;
    return bytes;
}

ArtPollDecoded DecodeArtPoll(std::span<const std::uint8_t> b)
{
    if (const auto why = HeaderRefusal(b, PollSize, {ArtOpCode::Poll}))
        return {std::nullopt, *why};
    return {ArtPollData{b[PollFlagsAt], b[PollDiagPriorityAt]}, ArtRefusal::TooShort};
}

std::vector<std::uint8_t> EncodeArtPollReply(const ArtPollReplyData& packet)
{
    auto bytes = Header(ArtOpCode::PollReply, ReplySize);
    const std::span<std::uint8_t> b(bytes);
    CopyIn(b, ReplyIpAt, packet.ip);
    Put16Le(b, ReplyPortAt, packet.port);
    Put16Be(b, ReplyVersionInfoAt, packet.firmwareVersion);
    b[ReplyNetSwitchAt] = packet.netSwitch;
    b[ReplySubSwitchAt] = packet.subSwitch;
    PutText(b.subspan(ReplyShortNameAt, ReplyShortNameSize), packet.shortName);
    PutText(b.subspan(ReplyLongNameAt, ReplyLongNameSize), packet.longName);
    PutText(b.subspan(ReplyNodeReportAt, ReplyNodeReportSize), packet.nodeReport);
    b[ReplyNumPortsLoAt] = packet.numPorts;
    CopyIn(b, ReplyPortTypesAt, packet.portTypes);
    CopyIn(b, ReplySwInAt, packet.swIn);
    CopyIn(b, ReplySwOutAt, packet.swOut);
    b[ReplyStyleAt] = packet.style;
    CopyIn(b, ReplyMacAt, packet.mac);
    return bytes;
}

ArtPollReplyDecoded DecodeArtPollReply(std::span<const std::uint8_t> b)
{
    if (const auto why = HeaderRefusal(b, ReplySize, {ArtOpCode::PollReply}))
        return {std::nullopt, *why};
    if (b[ReplyNetSwitchAt] > ArtNetMaxPortAddress >> 8)
        return {std::nullopt, ArtRefusal::BadPortAddress};
    ArtPollReplyData packet;
    CopyOut(b, ReplyIpAt, packet.ip);
    packet.port = Get16Le(b, ReplyPortAt);
    packet.firmwareVersion = Get16Be(b, ReplyVersionInfoAt);
    packet.netSwitch = b[ReplyNetSwitchAt];
    packet.subSwitch = b[ReplySubSwitchAt];
    packet.shortName = GetText(b.subspan(ReplyShortNameAt, ReplyShortNameSize));
    packet.longName = GetText(b.subspan(ReplyLongNameAt, ReplyLongNameSize));
    packet.nodeReport = GetText(b.subspan(ReplyNodeReportAt, ReplyNodeReportSize));
    packet.numPorts = b[ReplyNumPortsLoAt];
    CopyOut(b, ReplyPortTypesAt, packet.portTypes);
    CopyOut(b, ReplySwInAt, packet.swIn);
    CopyOut(b, ReplySwOutAt, packet.swOut);
    packet.style = b[ReplyStyleAt];
    CopyOut(b, ReplyMacAt, packet.mac);
    return {std::move(packet), ArtRefusal::TooShort};
}

// Text without a dot is read as a plain number; otherwise exactly two dots are needed. For
// example, 1.2.3 gives 1 << 8 | 2 << 4 | 3, which is 291.
std::optional<std::uint16_t> ParsePortAddress(const std::string& text)
{
    const auto firstDot = text.find('.');
    if (firstDot == std::string::npos) {
        // Five digits can reach 99999, so the range is checked apart, before the value is narrowed
        // to 16 bits.
        const auto value = ParseDecimal(text, 5);
        if (!value || *value > ArtNetMaxPortAddress)
            return std::nullopt;
        return static_cast<std::uint16_t>(*value);
    }
    const auto secondDot = text.find('.', firstDot + 1);
    if (secondDot == std::string::npos)
        return std::nullopt;
    const std::string_view all(text);
    const auto netPart = ParseDecimal(all.substr(0, firstDot), 3);
    const auto subnet = ParseDecimal(all.substr(firstDot + 1, secondDot - firstDot - 1), 2);
    // A third dot lands in this last part and fails, since ParseDecimal takes digits only.
    const auto universe = ParseDecimal(all.substr(secondDot + 1), 2);
    // With these limits the three parts cannot overlap in the result, and the largest is 32767.
    if (!netPart || !subnet || !universe || *netPart > 127 || *subnet > 15 || *universe > 15)
        return std::nullopt;
    return static_cast<std::uint16_t>(*netPart << 8 | *subnet << 4 | *universe);
}

} // namespace net
