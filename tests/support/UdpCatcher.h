// What a sender under test sends, caught on a socket of the test's own and
// read with our decoders.
#pragma once

#include "net/SacnPacket.h"
#include "os/UdpSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline const UdpAddress Loopback = UdpAddress::V4(127, 0, 0, 1);

// A socket that takes what the dump sends to it.
class Catcher {
public:
    explicit Catcher(const UdpAddress& local = Loopback) { EXPECT_TRUE(FSocket.Open(local)) << FSocket.Error(); }
    UdpSocket& Socket() { return FSocket; }
    std::string Port() const { return std::to_string(FSocket.LocalAddress().port); }
    // Every datagram that came, until none came for `quiet`.
    std::vector<Bytes> Drain(std::chrono::milliseconds quiet = std::chrono::milliseconds(300))
    {
        std::vector<Bytes> got;
        Bytes buffer(2048);
        for (;;) {
            const UdpReceived r = FSocket.Receive(buffer, quiet);
            if (r.status != UdpReceiveStatus::Datagram)
                return got;
            got.emplace_back(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(r.size));
        }
    }
    // Waits up to `limit` for one datagram.
    bool WaitForOne(Bytes& datagram, std::chrono::milliseconds limit)
    {
        datagram.resize(2048);
        const UdpReceived r = FSocket.Receive(datagram, limit);
        datagram.resize(r.size);
        return r.status == UdpReceiveStatus::Datagram;
    }

private:
    UdpSocket FSocket;
};

// The sACN data packets among the datagrams.
inline std::vector<net::SacnData> Sacn(const std::vector<Bytes>& datagrams)
{
    std::vector<net::SacnData> packets;
    for (const Bytes& d : datagrams) {
        const auto decoded = net::DecodeSacnData(d);
        EXPECT_TRUE(decoded.packet) << "a datagram that is no sACN data packet";
        if (decoded.packet)
            packets.push_back(*decoded.packet);
    }
    return packets;
}
