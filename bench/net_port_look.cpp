// What a receiver's look at its port costs (os/UdpPortUsers.h: the machine's
// sockets bound to a port, every SharedPortWatch::Period while it reads),
// with 8, 64 and 512 other UDP sockets open, beside a receive that finds
// nothing waiting (a poll of the socket) measured in the same run. Printed:
// the median and 99th percentile of each, the look's ratio to the poll, and
// the look's share of one core at one look per period.
//
// Run in a network namespace of its own where one may be made, so that the
// table holds only this run's sockets; otherwise on the machine's table as
// it is (said).
#include "net/SharedPortWatch.h"
#include "os/UdpPortUsers.h"
#include "os/UdpSocket.h"

#include "bench/Figures.h"
#include "tests/support/PrivateNetwork.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Samples = 400;

template <typename Call>
Figures Time(Call call)
{
    std::vector<double> us;
    us.reserve(Samples);
    for (int i = 0; i < Samples; ++i) {
        const auto start = Clock::now();
        call();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return Summarize(us);
}

} // namespace

int main()
{
    const bool own = unshare(CLONE_NEWNET) == 0 && private_network::SetUpLoopbackMulticast();
    std::printf("a look at the port's sockets beside an empty receive (%s)\n",
                own ? "in a network namespace of its own" : "on this machine's socket table, others' sockets included");
    UdpSocket receiver;
    if (!receiver.Open(UdpAddress::V4(127, 0, 0, 1))) {
        std::printf("net_port_look: %s\n", receiver.Error().c_str());
        return 0;
    }
    const std::uint16_t port = receiver.LocalAddress().port;
    std::vector<UdpSocket> others;
    for (const std::size_t count : {8u, 64u, 512u}) {
        while (others.size() < count) {
            others.emplace_back();
            if (!others.back().Open(UdpAddress::V4(127, 0, 0, 1))) {
                std::printf("net_port_look: %s\n", others.back().Error().c_str());
                return 0;
            }
        }
        std::size_t seen = 0;
        const Figures look = Time([&] {
            const auto bound = UdpSocketsBoundTo(UdpFamily::V4, port);
            seen = bound ? net::SocketsTakingUnicastTo(*bound, receiver.LocalAddress()) : 0;
        });
        std::uint8_t buffer[1500];
        const Figures poll = Time([&] { receiver.Receive(buffer, std::chrono::milliseconds(0)); });
        const double share = look.Median / (std::chrono::duration<double, std::micro>(net::SharedPortWatch::Period).count());
        std::printf("  %4zu other sockets: look median %7.1f us (99%% %7.1f), empty receive median %5.1f us "
                    "(99%% %5.1f): %5.1fx; one look per %lld s is %.4f%% of a core (sockets on the port: %zu)\n",
                    count, look.Median, look.P99, poll.Median, poll.P99, look.Median / poll.Median,
                    static_cast<long long>(net::SharedPortWatch::Period.count()), share * 100, seen);
    }
    return 0;
}
