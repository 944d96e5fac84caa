// Whether the bridge would read back what it forwards: a --forward target
// that the universe read with -d on this machine receives is a loop that
// forwards each packet again and again, as fast as the machine can.
#pragma once

#include "net/Forwarder.h"
#include "net/UniverseAddress.h"
#include "os/UdpSocket.h"

#include <vector>

namespace net {

// Whether a receiver of `read` gets the datagrams sent to `target`, with the
// machine's interfaces `interfaces`: the same protocol, universe and port,
// sent to the address it listens on (for the any-address: any address of
// the machine, the whole loopback net, the any-address itself), to the
// universe's group it joins, or to a broadcast address it hears (its
// interface's; every one and the limited broadcast for the any-address).
bool ReadsBack(const UniverseAddress& read, const ForwardTarget& target,
               const std::vector<InterfaceAddress>& interfaces);

} // namespace net
