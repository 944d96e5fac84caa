// What identifies the datagrams the bridge of this run sends, so that the
// universe it reads on the same machine leaves them out: the CID of its sACN
// on the universes it sends, and the addresses and ports its sockets send
// from (the socket's port on each address of the machine, since the sockets
// are bound to the any-address and the system picks the address by the
// route). The CID is the machine's: another dump of the machine sends with
// it too, so only the universes this bridge sends count as its own.
#pragma once

#include "net/SacnPacket.h"
#include "os/UdpAddress.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace net {

struct OwnDatagrams {
    std::optional<Cid> cid;
    std::vector<std::uint16_t> sacnUniverses; // the sACN universes it sends
    std::vector<UdpAddress> senders;

    bool SentFrom(const UdpAddress& from) const;
    bool SentSacn(const Cid& other, std::uint16_t universe) const;
};

// The addresses a socket bound to the any-address of `bound`'s family, on
// `bound`'s port, sends from: every address of the machine of that family,
// the loopback one among them.
std::vector<UdpAddress> SendingAddresses(const UdpAddress& bound);

} // namespace net
