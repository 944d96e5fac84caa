#include "net/UdpOutput.h"

#include "net/OwnDatagrams.h"

#include <algorithm>

namespace net {

namespace {

bool Needs(const std::vector<UdpAddress>& destinations, UdpFamily family)
{
    return std::any_of(destinations.begin(), destinations.end(),
                       [&](const UdpAddress& to) { return to.family == family; });
}

// Where a socket sending to `destinations` of `family` is bound: to the
// loopback where every one of them stays on this machine, so that the socket
// is on no other interface; else to every address, for the system to pick
// the interface by the route.
UdpAddress SendingBind(const std::vector<UdpAddress>& destinations, UdpFamily family)
{
    const bool local = std::all_of(destinations.begin(), destinations.end(), [&](const UdpAddress& to) {
        return to.family != family || to.IsLoopback();
    });
    return local ? UdpAddress::Loopback(family) : family == UdpFamily::V4 ? UdpAddress::AnyV4() : UdpAddress::AnyV6();
}

} // namespace

bool UdpOutput::Open(const std::vector<UdpAddress>& destinations, const std::optional<UdpAddress>& iface,
                     std::string& error)
{
    if (Needs(destinations, UdpFamily::V4)) {
        // Broadcast is allowed whether or not a target is one: an Art-Net
        // HOST is often the network's broadcast address, written out.
        bool ready = FV4.Open(SendingBind(destinations, UdpFamily::V4)) && FV4.EnableBroadcast() &&
            FV4.SetMulticastLoopback(true);
        if (ready && iface)
            ready = FV4.SetMulticastInterface(*iface);
        if (!ready) {
            error = FV4.Error();
            return false;
        }
    }
    if (Needs(destinations, UdpFamily::V6) && !FV6.Open(SendingBind(destinations, UdpFamily::V6))) {
        error = FV6.Error();
        return false;
    }
    return true;
}

std::vector<UdpAddress> UdpOutput::SendingFrom() const
{
    std::vector<UdpAddress> from;
    for (const UdpSocket* socket : {&FV4, &FV6}) {
        if (socket->IsOpen())
            for (const UdpAddress& address : SendingAddresses(socket->LocalAddress()))
                from.push_back(address);
    }
    return from;
}

bool UdpOutput::Send(const UdpAddress& to, std::span<const std::uint8_t> datagram, std::string& error)
{
    UdpSocket& socket = to.family == UdpFamily::V4 ? FV4 : FV6;
    if (socket.SendTo(datagram, to))
        return true;
    error = socket.Error();
    return false;
}

} // namespace net
