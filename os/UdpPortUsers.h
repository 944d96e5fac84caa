// Which UDP sockets of this machine are bound to a port. A receiver asks it
// to learn whether another socket shares its port: the system then hands
// each unicast datagram sent to that port to one of them only. Linux tells
// it per network namespace (/proc/self/net/udp and udp6), Windows from its
// UDP tables (GetExtendedUdpTable).
#pragma once

#include "os/UdpAddress.h"

#include <cstdint>
#include <optional>
#include <vector>

// The local address, with `port`, of every socket of `family` bound to
// `port` on this machine, the asking program's own among them; none when
// the system cannot tell.
std::optional<std::vector<UdpAddress>> UdpSocketsBoundTo(UdpFamily family, std::uint16_t port);
