// One universe an sACN source sends: every frame of levels goes out at once
// with the next sequence number; while no frame comes, the last one again
// about once a second so that receivers keep the source; three packets with
// "stream terminated" when the line has been gone as long as a receiver
// waits, or when the source ends. The stream only makes the packets; the
// caller sends them.
#pragma once

#include "net/SacnPacket.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace net {

struct SacnIdentity {
    Cid cid{};
    std::string sourceName;
    std::uint8_t priority = SacnDefaultPriority;
};

using Datagrams = std::vector<std::vector<std::uint8_t>>;

class SacnStream {
public:
    // Without a frame for this long, the last frame goes out again.
    static constexpr std::chrono::microseconds KeepAliveInterval{1'000'000};
    // Without a frame for this long the line counts as lost and the stream
    // is terminated: as long as a receiver keeps a silent source.
    static constexpr std::chrono::microseconds LineLostAfter{2'500'000};
    static constexpr int TerminatePackets = 3;

    SacnStream(SacnIdentity identity, std::uint16_t universe);

    // A frame of levels read at `now`: its packet, to send at once. A
    // terminated stream starts again with it.
    std::vector<std::uint8_t> Frame(std::span<const std::uint8_t> slots, std::chrono::microseconds now);
    // What is due at `now` when no frame came: the last frame again, the
    // three terminating packets, or nothing.
    Datagrams Due(std::chrono::microseconds now);
    // The source ends: the three terminating packets if the stream is live.
    Datagrams End();

    bool Live() const { return FLive; }
    std::uint16_t Universe() const { return FPacket.universe; }

private:
    std::vector<std::uint8_t> Next();
    Datagrams Terminate();

    SacnData FPacket; // the last frame, with the identity and the sequence
    bool FLive = false;
    std::chrono::microseconds FLastFrame{0};
    std::chrono::microseconds FLastSent{0};
};

} // namespace net
