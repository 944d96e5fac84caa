#include "net/Listener.h"

namespace net {

bool Listener::Open(const ListenPlace& place, std::string& error)
{
    const std::optional<UdpAddress> named = place.address.empty()
        ? std::optional<UdpAddress>(place.ipv6 ? UdpAddress::AnyV6(place.port) : UdpAddress::AnyV4(place.port))
        : UdpAddress::Parse(place.address, place.port);
    if (!named) {
        error = "cannot listen on " + place.address + ": not an address";
        return false;
    }
    FAddress = *named;
    FWhere = FAddress.Text();
    FGroup = place.group;
    FBroadcast.reset();
    if (!FAddress.IsAny()) {
        // Bound to the any-address, a socket for an address no interface has
        // would wait for datagrams that never come.
        const std::optional<InterfaceAddress> interface = FindInterfaceAddress(FAddress);
        if (!interface) {
            error = "cannot listen on " + FWhere + ": no interface has this address";
            FSocket.Close();
            return false;
        }
        // An interface that carries no multicast (a loopback left as the
        // system sets it up) gets nothing through a group: there the group is
        // not joined and only what is sent to the address arrives.
        if (!interface->multicast)
            FGroup.reset();
        if (interface->broadcast && FAddress.family == UdpFamily::V4)
            FBroadcast = interface->broadcast;
    }
    // Where neither a group nor a broadcast can arrive, the socket is bound to
    // the address itself: nothing else of the machine's is listened on.
    const UdpAddress bound = FGroup || FBroadcast ? GroupReceiverBindAddress(FAddress) : FAddress;
    if (!FSocket.Open(bound) || (FGroup && !FSocket.JoinGroup(*FGroup, FAddress))) {
        error = "cannot listen on " + FWhere + (FGroup ? " (group " + FGroup->HostText() + ")" : "") + ": " +
            FSocket.Error();
        FSocket.Close();
        return false;
    }
    // Port 0 had the system pick one: say which.
    FAddress.port = FSocket.LocalAddress().port;
    FWhere = FAddress.Text();
    if (FBroadcast)
        FBroadcast->port = FAddress.port;
    return true;
}

std::string Listener::ArrivesInFull() const
{
    if (FGroup)
        return "multicast";
    if (FAddress.family == UdpFamily::V4 && (FAddress.IsAny() || FBroadcast))
        return "broadcast";
    return {};
}

bool Listener::ForUs(const std::optional<UdpAddress>& to) const
{
    if (!to || FAddress.IsAny())
        return true;
    const auto sameHost = [&](const std::optional<UdpAddress>& a) {
        return a && a->family == to->family && a->bytes == to->bytes;
    };
    return sameHost(FAddress) || sameHost(FGroup) || sameHost(FBroadcast);
}

Listener::Result Listener::Receive(std::chrono::milliseconds timeout, Datagram& datagram)
{
    const UdpReceived received = FSocket.Receive(FBuffer, timeout);
    switch (received.status) {
    case UdpReceiveStatus::Timeout:
        return Result::Timeout;
    case UdpReceiveStatus::Error:
        return Result::Error;
    case UdpReceiveStatus::Truncated:
        return ForUs(received.to) ? Result::Truncated : Result::NotForUs;
    case UdpReceiveStatus::Datagram:
        break;
    }
    if (!ForUs(received.to))
        return Result::NotForUs;
    datagram.bytes = std::span<const std::uint8_t>(FBuffer).first(received.size);
    datagram.from = received.from;
    return Result::Datagram;
}

} // namespace net
