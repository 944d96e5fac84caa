// Where a receiver listens: one UDP port, on the address it was told, and
// for sACN the universe's multicast group on that address's interface.
//
// The socket is bound where the system hands it the address's unicast, the
// group and the interface's broadcasts (os/UdpSocket.h's
// GroupReceiverBindAddress): on Linux the any-address of the family, and
// what arrives there for another of the machine's addresses is dropped here,
// by the destination the system tells with each datagram; on Windows the
// address itself. Where the interface carries neither multicast nor
// broadcast (a loopback as the system sets it up), no group or broadcast can
// arrive, and the socket is bound to the address itself on every system.
// Nothing is joined or listened to that the caller did not name, and no group
// is joined on an interface that carries no multicast.
#pragma once

#include "os/UdpSocket.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace net {

struct ListenPlace {
    std::string address; // numeric; empty: every local address (IPv4)
    bool ipv6 = false;
    std::uint16_t port = 0;
    std::optional<UdpAddress> group; // joined on the address's interface
};

class Listener {
public:
    // Binds and joins; false with `error` ("cannot listen on ...: ...").
    bool Open(const ListenPlace& place, std::string& error);
    void Close() { FSocket.Close(); }
    bool IsOpen() const { return FSocket.IsOpen(); }

    struct Datagram {
        std::span<const std::uint8_t> bytes;
        UdpAddress from;
    };
    enum class Result { Datagram, Timeout, NotForUs, Truncated, Error };
    // Waits up to `timeout` for one datagram.
    Result Receive(std::chrono::milliseconds timeout, Datagram& datagram);
    // Answers the sender of a datagram (unicast only).
    bool SendTo(std::span<const std::uint8_t> bytes, const UdpAddress& to) { return FSocket.SendTo(bytes, to); }

    // What Open bound and joined, for messages: "127.0.0.1:5568".
    const std::string& Where() const { return FWhere; }
    const std::string& Error() const { return FSocket.Error(); }
    // The address listened on (the any-address when none was named), with
    // the port bound.
    const UdpAddress& Address() const { return FAddress; }
    // What the system hands every socket on the port, as this one gets it:
    // "multicast" with a group joined, "broadcast" on IPv4 without one;
    // empty for neither.
    std::string ArrivesInFull() const;

private:
    bool ForUs(const std::optional<UdpAddress>& to) const;

    UdpSocket FSocket;
    UdpAddress FAddress;
    std::optional<UdpAddress> FGroup;
    std::optional<UdpAddress> FBroadcast;
    std::string FWhere;
    // The largest datagram either protocol sends is 638 bytes (sACN with 512
    // slots); a larger one is refused as truncated.
    std::array<std::uint8_t, 1500> FBuffer{};
};

} // namespace net
