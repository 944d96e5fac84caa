/*
 * Recognises datagrams this run sent itself, either by source address and port or by CID together
 * with universe, and lists the addresses a socket may send from. The scope id plays no part:
 * SendingAddresses zeroes it and SentFrom does not compare it.
 */
#include "net/OwnDatagrams.h"

#include "os/UdpSocket.h"

#include <algorithm>

namespace net {

bool OwnDatagrams::SentFrom(const UdpAddress& from) const
{
    return std::any_of(senders.begin(), senders.end(), [&](const UdpAddress& own) {
        return own.port == from.port && own.family == from.family && own.bytes == from.bytes;
    });
}

bool OwnDatagrams::SentSacn(const Cid& other, std::uint16_t universe) const
{
    // Without a CID no sACN packet counts as own.
    return cid && *cid == other &&
        std::find(sacnUniverses.begin(), sacnUniverses.end(), universe) != sacnUniverses.end();
}

std::vector<UdpAddress> SendingAddresses(const UdpAddress& bound)
{
    std::vector<UdpAddress> addresses;
    const auto add = [&](UdpAddress address) {
        address.port = bound.port;
        address.scopeId = 0;
        // Compared after port and scope are set, so a loopback address the system lists as well is
        // kept once.
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end())
            addresses.push_back(address);
    };
    // Loopback even where the system lists no interface for it.
    add(UdpAddress::Loopback(bound.family));
    for (const InterfaceAddress& local : ListInterfaceAddresses()) {
        if (local.address.family == bound.family)
            add(local.address);
    }
    return addresses;
}

} // namespace net
