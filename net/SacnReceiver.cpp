/*
 * Each datagram is decoded, checked against this program's own sending, passed through the
 * universe's source rules, and then handed on with the receipt. A datagram refused before the
 * universe sees it is only counted, so it cannot create a source or touch the merge.
 */
#include "net/SacnReceiver.h"

namespace net {

namespace {

const char* RefusalText(SacnRefusal refusal)
{
    switch (refusal) {
    case SacnRefusal::TooShort:
        return "too short";
    case SacnRefusal::BadIdentifier:
        return "wrong identifier";
    case SacnRefusal::BadVector:
        return "wrong vector";
    case SacnRefusal::BadLength:
        return "wrong length";
    case SacnRefusal::BadUniverse:
        return "universe out of range";
    case SacnRefusal::BadPriority:
        return "priority out of range";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new refusal lacks a text.
    return "refused";
}

} // namespace

UdpAddress SacnGroup(std::uint16_t universe, bool ipv6, std::uint16_t port)
{
    // Universe 300 is 0x012C, so hi is 1 and lo is 44.
    const std::uint8_t hi = static_cast<std::uint8_t>(universe >> 8);
    const std::uint8_t lo = static_cast<std::uint8_t>(universe & 0xFF);
    if (!ipv6) {
        const auto group = SacnMulticastGroup(universe);
        return UdpAddress::V4(group[0], group[1], group[2], group[3], port);
    }
    // ff18::83:00:hi:lo
    UdpAddress group = UdpAddress::AnyV6(port);
    group.bytes[0] = 0xFF;
    group.bytes[1] = 0x18;
    group.bytes[9] = 0x83;
    group.bytes[13] = hi;
    group.bytes[15] = lo;
    return group;
}

SacnReceiver::SacnReceiver(const UniverseAddress& named)
    : UniverseReceiver({named.address, named.ipv6, named.port, SacnGroup(named.universe, named.ipv6, named.port)},
                       UniverseName(named)),
      FUniverse(named.universe)
{}

std::vector<SourceFigures> SacnReceiver::Sources(std::chrono::microseconds now)
{
    // Runs before the figures are copied, so that they reflect `now` and not the time of the last
    // packet.
    FUniverse.Check(now);
    return FUniverse.Sources(now);
}

void SacnReceiver::Take(std::chrono::microseconds time, const Listener::Datagram& datagram, const FrameSink& sink)
{
    const SacnDecoded decoded = DecodeSacnData(datagram.bytes);
    if (!decoded.packet) {
        CountRefused(RefusalText(decoded.refusal));
        return;
    }
    const SacnData& packet = *decoded.packet;
    // Matched by CID and universe together, and before Receive, so that our own levels are not
    // merged back in.
    if (Own().SentSacn(packet.cid, packet.universe)) {
        CountRefused(OwnPackets);
        return;
    }
    const Receipt receipt = FUniverse.Receive(time, packet, datagram.from.Text());
    // The slots passed here are this sender's own; a merged frame travels in the receipt.
    Hand(time, receipt, {CidText(packet.cid), packet.sourceName}, packet.startCode, packet.slots, packet.priority, sink);
}

} // namespace net
