/*
 * One stored packet is encoded again for each send, so identity and levels carry over while the
 * sequence moves on. Frame makes the stream live; Due and End yield packets only while it is.
 */
#include "net/SacnStream.h"

namespace net {

SacnStream::SacnStream(SacnIdentity identity, std::uint16_t universe)
{
    FPacket.cid = identity.cid;
    FPacket.sourceName = std::move(identity.sourceName);
    FPacket.priority = identity.priority;
    FPacket.universe = universe;
    FPacket.sequence = 255; // the first packet carries 0
}

std::vector<std::uint8_t> SacnStream::Next()
{
    ++FPacket.sequence; // wraps from 255 to 0
    return EncodeSacnData(FPacket);
}

std::vector<std::uint8_t> SacnStream::Frame(std::span<const std::uint8_t> slots, std::chrono::microseconds now)
{
    FPacket.slots.assign(slots.begin(), slots.end());
    FPacket.terminated = false;
    FLive = true;
    // A repeat in Due moves only FLastSent, so repeats cannot postpone the loss.
    FLastFrame = FLastSent = now;
    return Next();
}

Datagrams SacnStream::Due(std::chrono::microseconds now)
{
    if (!FLive)
        return {};
    // Tested before the keep-alive: a first poll at 3 s terminates instead of repeating.
    if (now - FLastFrame >= LineLostAfter)
        return Terminate();
    if (now - FLastSent >= KeepAliveInterval) {
        FLastSent = now;
        return {Next()};
    }
    return {};
}

Datagrams SacnStream::End()
{
    return FLive ? Terminate() : Datagrams{};
}

Datagrams SacnStream::Terminate()
{
    // Makes later calls to Due and End return nothing until another Frame.
    FLive = false;
    FPacket.terminated = true;
    Datagrams packets;
    for (int i = 0; i < TerminatePackets; ++i)
        packets.push_back(Next());
    return packets;
}

} // namespace net
