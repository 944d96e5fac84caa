// The sACN receiver of one universe: on ADDR:PORT, joined to the universe's
// group (239.255.hi.lo, or ff18::83:00:hi:lo for an IPv6 address) on ADDR's
// interface; unicast to ADDR:PORT arrives as well. Frames of levels come out
// merged across the universe's sources; 0xDD and other start codes come out
// as their sender sent them; preview data and terminated streams are counted
// by their source, never handed on.
#pragma once

#include "net/SacnUniverse.h"
#include "net/UniverseReceiver.h"

namespace net {

// The universe's multicast group in the family of the address listened on.
UdpAddress SacnGroup(std::uint16_t universe, bool ipv6, std::uint16_t port);

class SacnReceiver final : public UniverseReceiver {
public:
    explicit SacnReceiver(const UniverseAddress& named);

    std::vector<SourceFigures> Sources(std::chrono::microseconds now) override;

private:
    void Take(std::chrono::microseconds time, const Listener::Datagram& datagram, const FrameSink& sink) override;

    SacnUniverse FUniverse;
};

} // namespace net
