// What identifies the datagrams the bridge of this run sends, so that the
// universe it reads on the same machine leaves them out: the CID of its sACN,
// and the addresses and ports its sockets send from (the socket's port on
// each address of the machine, since the sockets are bound to the
// any-address and the system picks the address by the route).
#pragma once

#include "net/SacnPacket.h"
#include "os/UdpAddress.h"

#include <optional>
#include <vector>

namespace net {

struct OwnDatagrams {
    std::optional<Cid> cid;
    std::vector<UdpAddress> senders;

    bool SentFrom(const UdpAddress& from) const;
    bool HasCid(const Cid& other) const { return cid && *cid == other; }
};

// The addresses a socket bound to the any-address of `bound`'s family, on
// `bound`'s port, sends from: every address of the machine of that family,
// the loopback one among them.
std::vector<UdpAddress> SendingAddresses(const UdpAddress& bound);

} // namespace net
