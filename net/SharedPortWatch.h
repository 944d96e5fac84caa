// Whether a receiver's port is shared with another socket on this machine.
// The system hands every multicast and broadcast datagram to each socket on
// a port, but a unicast one to one socket only: with two receivers on one
// port, each gets some senders' unicast and misses the others', and its merge
// is wrong without a word. The watch looks at the machine's sockets on the
// port when the receiver opens and again every few seconds while it reads
// (os/UdpPortUsers.h), and says when the port becomes shared and when it no
// longer is. It refuses nothing: another program on the machine (a console,
// a visualiser) commonly holds 5568 or 6454, and multicast and broadcast
// then still arrive in full. Time is passed in (monotonic).
#pragma once

#include "os/UdpAddress.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace net {

// The sockets bound to `port` that also take what is sent to `listened` (the
// address the receiver listens on, with its port): those bound to it or to
// the any-address, or all of them when `listened` is the any-address. The
// receiver's own socket is among them.
std::size_t SocketsTakingUnicastTo(const std::vector<UdpAddress>& bound, const UdpAddress& listened);

class SharedPortWatch {
public:
    static constexpr std::chrono::seconds Period{2};
    // The sockets of a family bound to a port; none when the system cannot tell.
    using Lookup = std::function<std::optional<std::vector<UdpAddress>>(UdpFamily, std::uint16_t)>;

    // With the system's table of sockets.
    SharedPortWatch();
    explicit SharedPortWatch(Lookup lookup) : FLookup(std::move(lookup)) {}

    // Watches the port of `listened`, the receiver's socket being open on it;
    // `inFull` names what reaches every socket on the port, as this receiver
    // gets it ("multicast", "broadcast"; empty: nothing). Looks at once: the
    // notice when the port is shared already.
    std::optional<std::string> Start(const UdpAddress& listened, std::string inFull, std::chrono::microseconds now);
    // Looks again when a period has passed since the last look: the line to
    // say when the port became shared or no longer is.
    std::optional<std::string> Check(std::chrono::microseconds now);
    void Stop();

    // While the port is shared: what may be missing, as one line; empty
    // otherwise.
    const std::string& Notice() const { return FNotice; }

private:
    std::optional<std::string> Look(std::chrono::microseconds now);

    Lookup FLookup;
    std::optional<UdpAddress> FListened;
    std::string FInFull;
    std::chrono::microseconds FLast{0};
    std::string FNotice;
};

} // namespace net
