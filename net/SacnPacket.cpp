/*
 * Writes and reads the sACN data packet, a fixed header of 126 bytes followed by at most 512
 * slots, with one table of offsets serving both directions. The encoder fixes the size first and
 * derives the three nested lengths and the value count from it. The decoder makes all its checks
 * before it fills a SacnData, and the refusal it returns names the first check that failed.
 */
#include "net/SacnPacket.h"

#include "net/WireFields.h"

#include <algorithm>

namespace net {

namespace {

// Offsets of the data packet's fields.
constexpr std::size_t RootLengthAt = 16;
constexpr std::size_t RootVectorAt = 18;
constexpr std::size_t CidAt = 22;
constexpr std::size_t FramingLengthAt = 38;
constexpr std::size_t FramingVectorAt = 40;
constexpr std::size_t SourceNameAt = 44;
// The name fills bytes 44 to 107, right up to the priority at 108.
constexpr std::size_t SourceNameSize = 64;
constexpr std::size_t PriorityAt = 108;
constexpr std::size_t SyncAddressAt = 109;
constexpr std::size_t SequenceAt = 111;
constexpr std::size_t OptionsAt = 112;
constexpr std::size_t UniverseAt = 113;
constexpr std::size_t DmpLengthAt = 115;
constexpr std::size_t DmpVectorAt = 117;
constexpr std::size_t AddressTypeAt = 118;
constexpr std::size_t FirstAddressAt = 119;
constexpr std::size_t IncrementAt = 121;
constexpr std::size_t ValueCountAt = 123;
// The start code is the header's last byte but already the first of the counted values, hence the
// 1 + slots in the value count.
constexpr std::size_t StartCodeAt = 125;
constexpr std::size_t HeaderSize = 126;
constexpr std::size_t MaxSlots = 512;

constexpr std::uint8_t PacketIdentifier[] = {0x00, 0x10, 0x00, 0x00, 'A', 'S', 'C', '-',
                                             'E',  '1',  '.',  '1',  '7', 0,   0,   0};
constexpr std::uint32_t RootVectorData = 0x00000004;
constexpr std::uint32_t FramingVectorData = 0x00000002;
constexpr std::uint8_t DmpSetProperty = 0x02;
constexpr std::uint8_t AddressTypeRange = 0xA1;
// The flags take the top four bits of the field and the length the lower twelve. A full packet of
// 638 bytes has a root length of 638 - 16 = 622, written as 0x726E.
constexpr std::uint16_t Flags = 0x7000;

constexpr std::uint8_t OptionPreview = 0x80;
constexpr std::uint8_t OptionTerminated = 0x40;
constexpr std::uint8_t OptionForceSync = 0x20;

// A flags-and-length field says the flags and the length of the rest of the
// packet from where it stands.
bool FlagsAndLengthFit(std::span<const std::uint8_t> b, std::size_t at)
{
    // The whole field is compared, so wrong flags are refused just as a wrong length is.
    return Get16Be(b, at) == (Flags | (b.size() - at));
}

SacnDecoded Refused(SacnRefusal why)
{
    return {std::nullopt, why};
}

} // namespace

// Universe and priority are written as given: the caller keeps them in the range that
// DecodeSacnData accepts.
std::vector<std::uint8_t> EncodeSacnData(const SacnData& packet)
{
    // Slots beyond 512 are dropped, and every length below is taken from the shortened size.
    const std::size_t slots = std::min(packet.slots.size(), MaxSlots);
    std::vector<std::uint8_t> bytes(HeaderSize + slots);
    const std::span<std::uint8_t> b(bytes);
    std::copy(std::begin(PacketIdentifier), std::end(PacketIdentifier), bytes.begin());
    Put16Be(b, RootLengthAt, static_cast<std::uint16_t>(Flags | (bytes.size() - RootLengthAt)));
    Put32Be(b, RootVectorAt, RootVectorData);
    std::copy(packet.cid.begin(), packet.cid.end(), bytes.begin() + CidAt);
    Put16Be(b, FramingLengthAt, static_cast<std::uint16_t>(Flags | (bytes.size() - FramingLengthAt)));
    Put32Be(b, FramingVectorAt, FramingVectorData);
    // The subspan confines the name to its 64 bytes, so a long one cannot run into the priority.
    PutText(b.subspan(SourceNameAt, SourceNameSize), packet.sourceName);
    b[PriorityAt] = packet.priority;
    Put16Be(b, SyncAddressAt, packet.syncAddress);
    b[SequenceAt] = packet.sequence;
    b[OptionsAt] =
        static_cast<std::uint8_t>((packet.preview ? OptionPreview : 0) | (packet.terminated ? OptionTerminated : 0) |
                                  (packet.forceSync ? OptionForceSync : 0));
    Put16Be(b, UniverseAt, packet.universe);
    Put16Be(b, DmpLengthAt, static_cast<std::uint16_t>(Flags | (bytes.size() - DmpLengthAt)));
    b[DmpVectorAt] = DmpSetProperty;
    b[AddressTypeAt] = AddressTypeRange;
    Put16Be(b, FirstAddressAt, 0);
    Put16Be(b, IncrementAt, 1);
    // 512 slots give 513, the start code included.
    Put16Be(b, ValueCountAt, static_cast<std::uint16_t>(1 + slots));
    b[StartCodeAt] = packet.startCode;
    std::copy_n(packet.slots.begin(), slots, bytes.begin() + HeaderSize);
    return bytes;
}

SacnDecoded DecodeSacnData(std::span<const std::uint8_t> b)
{
    // Must come first: the reads at fixed offsets below, and the subtractions from b.size(), rely
    // on the whole header being there.
    if (b.size() < HeaderSize)
        return Refused(SacnRefusal::TooShort);
    if (!std::equal(std::begin(PacketIdentifier), std::end(PacketIdentifier), b.begin()))
        return Refused(SacnRefusal::BadIdentifier);
    // The first address and its increment belong to the DMP layer's address
    // type: anything but "from 0, by 1" is another kind of message.
    if (Get32Be(b, RootVectorAt) != RootVectorData || Get32Be(b, FramingVectorAt) != FramingVectorData ||
        b[DmpVectorAt] != DmpSetProperty || b[AddressTypeAt] != AddressTypeRange || Get16Be(b, FirstAddressAt) != 0 ||
        Get16Be(b, IncrementAt) != 1)
        return Refused(SacnRefusal::BadVector);
    // The upper bound is tested first, which keeps every length within its twelve bits. The three
    // lengths and the value count must then all agree with the bytes received, so a packet with
    // bytes missing or added at its end is refused.
    if (b.size() > HeaderSize + MaxSlots || !FlagsAndLengthFit(b, RootLengthAt) ||
        !FlagsAndLengthFit(b, FramingLengthAt) || !FlagsAndLengthFit(b, DmpLengthAt) ||
        Get16Be(b, ValueCountAt) != b.size() - StartCodeAt)
        return Refused(SacnRefusal::BadLength);
    const std::uint16_t universe = Get16Be(b, UniverseAt);
    if (universe < SacnMinUniverse || universe > SacnMaxUniverse)
        return Refused(SacnRefusal::BadUniverse);
    if (b[PriorityAt] > SacnMaxPriority)
        return Refused(SacnRefusal::BadPriority);

    SacnData packet;
    std::copy_n(b.begin() + CidAt, packet.cid.size(), packet.cid.begin());
    packet.sourceName = GetText(b.subspan(SourceNameAt, SourceNameSize));
    packet.priority = b[PriorityAt];
    packet.syncAddress = Get16Be(b, SyncAddressAt);
    packet.sequence = b[SequenceAt];
    packet.preview = (b[OptionsAt] & OptionPreview) != 0;
    packet.terminated = (b[OptionsAt] & OptionTerminated) != 0;
    packet.forceSync = (b[OptionsAt] & OptionForceSync) != 0;
    packet.universe = universe;
    packet.startCode = b[StartCodeAt];
    // A packet of exactly 126 bytes is valid and gives no slots.
    packet.slots.assign(b.begin() + HeaderSize, b.end());
    // The refusal is a mere filler here: it has a meaning only when no packet is returned.
    return {std::move(packet), SacnRefusal::TooShort};
}

std::array<std::uint8_t, 4> SacnMulticastGroup(std::uint16_t universe)
{
    // The universe's high and low byte become the last two numbers: 258 is 1 * 256 + 2 and gives
    // 239.255.1.2.
    return {239, 255, static_cast<std::uint8_t>(universe >> 8), static_cast<std::uint8_t>(universe)};
}

} // namespace net
