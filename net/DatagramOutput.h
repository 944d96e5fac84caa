// The one call a sender's datagrams leave by: the seam between what the
// forwarder decides to send and the socket, so that the forwarder is tested
// with a fake that records what it was handed.
#pragma once

#include "os/UdpAddress.h"

#include <cstdint>
#include <span>
#include <string>

namespace net {

class DatagramOutput {
public:
    virtual ~DatagramOutput() = default;
    // Sends one datagram at once; false with `error` saying why when it
    // could not be sent.
    virtual bool Send(const UdpAddress& to, std::span<const std::uint8_t> datagram, std::string& error) = 0;
};

} // namespace net
