// Receiving 64 sACN universes at 44 packets a second each: a sender thread
// sends each universe's packets (512 slots) by unicast to its own port on
// 127.0.0.1; 64 receivers, one thread each as 64 dumps would have, take
// them. Printed: packets lost (sent minus taken), and the receivers' CPU
// time per packet beside a bare receive loop on the same 64 ports that only
// reads the datagrams, run in turn in the same run, with the ratio.
//
// The whole run is in a network namespace of its own: an sACN receiver
// joins its universe's group, which must not happen on the machine's own
// interfaces.
#include "net/SacnPacket.h"
#include "net/SacnReceiver.h"
#include "os/UdpSocket.h"

#include "tests/support/PrivateNetwork.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int Universes = 64;
constexpr int PacketsPerSecond = 44;
constexpr int Seconds = 4;
constexpr int Rounds = 2;
using namespace std::chrono_literals;

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Sends every universe's packets to its port at the rate, for the run.
std::uint64_t SendAll(const std::vector<std::uint16_t>& ports)
{
    UdpSocket socket;
    if (!socket.Open(UdpAddress::V4(127, 0, 0, 1)))
        return 0;
    std::vector<net::SacnData> packets(Universes);
    for (int u = 0; u < Universes; ++u) {
        net::SacnData& p = packets[static_cast<std::size_t>(u)];
        p.cid.fill(0x5A);
        p.sourceName = "Bench";
        p.universe = static_cast<std::uint16_t>(u + 1);
        p.slots.assign(512, 0);
    }
    std::uint64_t sent = 0;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / PacketsPerSecond);
    auto next = std::chrono::steady_clock::now();
    for (int tick = 0; tick < Seconds * PacketsPerSecond; ++tick) {
        for (int u = 0; u < Universes; ++u) {
            net::SacnData& p = packets[static_cast<std::size_t>(u)];
            ++p.sequence;
            p.slots[static_cast<std::size_t>(tick) % 512] = static_cast<std::uint8_t>(tick);
            if (socket.SendTo(net::EncodeSacnData(p), UdpAddress::V4(127, 0, 0, 1, ports[static_cast<std::size_t>(u)])))
                ++sent;
        }
        next += period;
        std::this_thread::sleep_until(next);
    }
    return sent;
}

struct Outcome {
    std::uint64_t sent = 0;
    std::uint64_t taken = 0;
    double cpuSeconds = 0; // of the receiving threads together
};

// One thread per universe runs `receiveOnce(u)` (taking what came within a
// tenth of a second, returning how many packets) until the sender is done
// and its last packets are in.
Outcome Run(const std::vector<std::uint16_t>& ports, const std::function<std::uint64_t(int)>& receiveOnce)
{
    std::atomic<bool> stop{false};
    std::vector<std::uint64_t> taken(Universes, 0);
    std::vector<double> cpu(Universes, 0);
    std::vector<std::thread> threads;
    for (int u = 0; u < Universes; ++u)
        threads.emplace_back([&, u] {
            const double start = ThreadCpuSeconds();
            while (!stop.load(std::memory_order_relaxed))
                taken[static_cast<std::size_t>(u)] += receiveOnce(u);
            cpu[static_cast<std::size_t>(u)] = ThreadCpuSeconds() - start;
        });
    Outcome outcome;
    outcome.sent = SendAll(ports);
    std::this_thread::sleep_for(300ms);
    stop = true;
    for (std::thread& t : threads)
        t.join();
    for (int u = 0; u < Universes; ++u) {
        outcome.taken += taken[static_cast<std::size_t>(u)];
        outcome.cpuSeconds += cpu[static_cast<std::size_t>(u)];
    }
    return outcome;
}

Outcome BareLoop()
{
    std::vector<UdpSocket> sockets(Universes);
    std::vector<std::uint16_t> ports;
    for (UdpSocket& s : sockets) {
        if (!s.Open(UdpAddress::V4(127, 0, 0, 1)))
            std::fprintf(stderr, "%s\n", s.Error().c_str());
        ports.push_back(s.LocalAddress().port);
    }
    return Run(ports, [&](int u) -> std::uint64_t {
        std::uint8_t buffer[1500];
        const UdpReceived got = sockets[static_cast<std::size_t>(u)].Receive(buffer, 100ms);
        return got.status == UdpReceiveStatus::Datagram ? 1 : 0;
    });
}

Outcome Receivers()
{
    std::vector<std::unique_ptr<net::SacnReceiver>> receivers;
    std::vector<std::uint16_t> ports;
    for (int u = 0; u < Universes; ++u) {
        net::UniverseAddress named;
        named.universe = static_cast<std::uint16_t>(u + 1);
        named.address = "127.0.0.1";
        named.port = 0;
        receivers.push_back(std::make_unique<net::SacnReceiver>(named));
        std::string error;
        if (!receivers.back()->Open(error))
            std::fprintf(stderr, "%s\n", error.c_str());
        ports.push_back(receivers.back()->Port());
    }
    return Run(ports, [&](int u) -> std::uint64_t {
        std::uint64_t frames = 0;
        receivers[static_cast<std::size_t>(u)]->Receive(
            100ms, [&](const DmxFrame& frame) { frames += frame.slots.size() == 512; });
        return frames;
    });
}

void Print(const char* what, const Outcome& o)
{
    std::printf("  %-28s sent %6llu  taken %6llu  lost %4llu  CPU %7.1f us/packet\n", what,
                static_cast<unsigned long long>(o.sent), static_cast<unsigned long long>(o.taken),
                static_cast<unsigned long long>(o.sent - o.taken), o.cpuSeconds * 1e6 / static_cast<double>(o.sent));
}

} // namespace

int main()
{
    if (unshare(CLONE_NEWNET) != 0 || !private_network::SetUpLoopbackMulticast()) {
        std::printf("net_receive: no network namespace of its own may be made here; not run\n");
        return 0;
    }
    std::printf("%d sACN universes at %d packets/s for %d s, unicast on loopback, a thread per universe\n", Universes,
                PacketsPerSecond, Seconds);
    double bestBare = 1e300, bestReceivers = 1e300;
    std::uint64_t lost = 0;
    for (int r = 0; r < Rounds; ++r) {
        const Outcome bare = BareLoop();
        Print("bare receive loop (floor)", bare);
        const Outcome received = Receivers();
        Print("sACN receivers", received);
        bestBare = std::min(bestBare, bare.cpuSeconds / static_cast<double>(bare.sent));
        bestReceivers = std::min(bestReceivers, received.cpuSeconds / static_cast<double>(received.sent));
        lost += received.sent - received.taken;
    }
    std::printf("receivers: %llu packets lost (target 0); CPU per packet %.1f us beside the bare loop's %.1f us: "
                "%.2fx (target at most 2x)\n",
                static_cast<unsigned long long>(lost), bestReceivers * 1e6, bestBare * 1e6, bestReceivers / bestBare);
    return 0;
}
