// The forwarder's datagrams through UDP sockets: one for IPv4 and, when a
// target is IPv6, one for IPv6. Each is bound to a port the system picks,
// never to a protocol's port, so nothing is listened for; nothing that
// arrives on them is ever read. A socket whose targets all stay on this
// machine (loopback) is bound to the loopback address.
#pragma once

#include "net/DatagramOutput.h"
#include "os/UdpSocket.h"

#include <optional>
#include <vector>

namespace net {

class UdpOutput : public DatagramOutput {
public:
    // Opens the sockets datagrams to `destinations` need. Multicast and
    // broadcast leave by the interface that has `iface` (IPv4; none: the
    // system's choice); the local machine's own receivers get the groups'
    // datagrams too. False with `error` when a socket cannot be had.
    bool Open(const std::vector<UdpAddress>& destinations, const std::optional<UdpAddress>& iface, std::string& error);

    bool Send(const UdpAddress& to, std::span<const std::uint8_t> datagram, std::string& error) override;

    // Once open: the addresses and ports its datagrams leave from.
    std::vector<UdpAddress> SendingFrom() const;

private:
    UdpSocket FV4;
    UdpSocket FV6;
};

} // namespace net
