/*
 * Predicts from addresses alone whether datagrams for a target would reach the receiver; nothing
 * is opened or sent, and the interface list comes from the caller. ReadsBack first rules out
 * another universe or port, then tests the destination against the sACN group, the any-address
 * case and the named address, in that order.
 */
#include "net/ReadBack.h"

#include "net/ArtNetPacket.h"
#include "net/SacnPacket.h"
#include "net/SacnReceiver.h"

#include <algorithm>

namespace net {

namespace {

// Port and scope id are left out; ReadsBack compares the ports on its own.
bool SameHost(const UdpAddress& a, const UdpAddress& b)
{
    return a.family == b.family && a.bytes == b.bytes;
}

bool SameUniverse(const UniverseAddress& read, const UniverseAddress& sent)
{
    if (read.protocol != sent.protocol)
        return false;
    return read.protocol == UniverseAddress::Sacn ? read.universe == sent.universe
                                                  : read.portAddress == sent.portAddress;
}

std::uint16_t PortOf(const UniverseAddress& read)
{
    return read.port != 0 ? read.port : read.protocol == UniverseAddress::Sacn ? SacnPort : ArtNetPort;
}

// Sent to the any-address, a datagram stays on the machine, as to loopback.
UdpAddress Delivered(const UdpAddress& to)
{
    if (!to.IsAny())
        return to;
    return UdpAddress::Loopback(to.family);
}

bool IsLimitedBroadcast(const UdpAddress& to)
{
    return SameHost(to, UdpAddress::V4(255, 255, 255, 255));
}

// The pointer leads into the caller's vector and is null when no interface has the address.
const InterfaceAddress* InterfaceOf(const UdpAddress& local, const std::vector<InterfaceAddress>& interfaces)
{
    const auto found = std::find_if(interfaces.begin(), interfaces.end(),
                                    [&](const InterfaceAddress& i) { return SameHost(i.address, local); });
    return found == interfaces.end() ? nullptr : &*found;
}

// The listener on every address hears all the machine's own addresses and
// broadcasts.
bool HeardOnEveryAddress(const UdpAddress& to, const std::vector<InterfaceAddress>& interfaces)
{
    if (to.IsLoopback() || IsLimitedBroadcast(to))
        return true;
    return std::any_of(interfaces.begin(), interfaces.end(), [&](const InterfaceAddress& i) {
        return SameHost(i.address, to) || (i.broadcast && SameHost(*i.broadcast, to));
    });
}

} // namespace

bool ReadsBack(const UniverseAddress& read, const ForwardTarget& target,
               const std::vector<InterfaceAddress>& interfaces)
{
    // PortOf fills in the default for the reading side, so a universe read without a port still
    // matches a target on the protocol's usual one.
    if (!SameUniverse(read, target.named) || target.to.port != PortOf(read))
        return false;
    const UdpAddress to = Delivered(target.to);
    const std::optional<UdpAddress> listened =
        read.address.empty() ? std::optional<UdpAddress>(UdpAddress::AnyV4()) : UdpAddress::Parse(read.address);
    // An address that does not parse cannot be listened on, so nothing is read back.
    if (!listened)
        return false;
    const InterfaceAddress* own = listened->IsAny() ? nullptr : InterfaceOf(*listened, interfaces);
    // Tested before the any-address branch, which knows only the machine's own addresses and
    // broadcasts and would answer no for a multicast group.
    if (read.protocol == UniverseAddress::Sacn && SameHost(to, SacnGroup(read.universe, read.ipv6, 0))) {
        // The group is joined but on an interface that carries no multicast
        // (the receiver's rule): then nothing comes through it.
        return listened->IsAny() || !own || own->multicast;
    }
    if (listened->IsAny())
        return to.family == UdpFamily::V4 && HeardOnEveryAddress(to, interfaces);
    // A listener on a named address hears that address and its own interface's broadcast; the
    // limited broadcast counts only for the any-address above.
    return SameHost(to, *listened) || (own && own->broadcast && SameHost(*own->broadcast, to));
}

} // namespace net
