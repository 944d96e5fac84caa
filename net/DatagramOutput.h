// Where a sender's datagrams go, and the one call that sends them: the seam
// between what the forwarder decides to send and the socket, so that the
// forwarder is tested with a fake that records what it was handed.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace net {

struct Destination {
    std::string address; // IPv4 dotted or IPv6 text, without brackets
    bool ipv6 = false;
    std::uint16_t port = 0;
    bool operator==(const Destination&) const = default;
};

// "127.0.0.1:5568", "[::1]:5568".
std::string DestinationText(const Destination& to);

class DatagramOutput {
public:
    virtual ~DatagramOutput() = default;
    // Sends one datagram at once; false with `error` saying why when it
    // could not be sent.
    virtual bool Send(const Destination& to, std::span<const std::uint8_t> datagram, std::string& error) = 0;
};

} // namespace net
