// Cost of a universe's receiver rules and merge per packet of 512 changing
// slots: one sACN source, two sACN sources of equal priority (each slot
// merged), two Art-Net senders; beside a plain copy of the 512 slots
// measured in the same run (the least any receiver does with a packet).
#include "net/ArtNetUniverse.h"
#include "net/SacnUniverse.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Measure numbers packets through all rounds, up to 5 * 200'000 - 1 = 999'999, so the highest
// index still fits an int.
constexpr int Packets = 200'000;
constexpr int Rounds = 5;
using Clock = std::chrono::steady_clock;
using Time = std::chrono::microseconds;

std::vector<std::vector<std::uint8_t>> ChangingSlots()
{
    std::vector<std::vector<std::uint8_t>> frames(64, std::vector<std::uint8_t>(512));
    // Adjacent frames differ by 7 in every slot, modulo 256, and so do the last and the first: 63
    // * 7 = 441 wraps to 185 in slot 0, against 0. Two senders taking turns each step by two
    // frames, so their slots change with every packet as well.
    for (std::size_t f = 0; f < frames.size(); ++f)
        for (std::size_t s = 0; s < 512; ++s)
            frames[f][s] = static_cast<std::uint8_t>(f * 7 + s);
    return frames;
}

// Nanoseconds per packet of the best of the rounds.
template <typename PerPacket>
double Measure(PerPacket&& perPacket)
{
    double best = 1e300;
    for (int r = 0; r < Rounds; ++r) {
        const auto t0 = Clock::now();
        // The number runs on from round to round instead of restarting at 0, because the universes
        // live through all rounds and the times derived from it must not go back.
        for (int i = 0; i < Packets; ++i)
            perPacket(r * Packets + i);
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / Packets;
        // The fastest round is the one least disturbed by other load on the machine.
        best = std::min(best, ns);
    }
    return best;
}

} // namespace

int main()
{
    const auto frames = ChangingSlots();
    // The explicit reference return type matters: without it the lambda would return a copy of the
    // vector, and that would be timed too.
    const auto slotsOf = [&](int i) -> const std::vector<std::uint8_t>& {
        return frames[static_cast<std::size_t>(i) % frames.size()];
    };
    // 44 packets a second from each sender.
    const auto timeOf = [](int i) { return Time{i * 22'727LL}; };
    // Takes one slot of each result and is printed at the end, so the compiler cannot drop the
    // measured work as unused.
    unsigned sink = 0;

    std::array<std::uint8_t, 512> copy{};
    const double plainCopy = Measure([&](int i) {
        std::copy(slotsOf(i).begin(), slotsOf(i).end(), copy.begin());
        sink += copy[static_cast<std::size_t>(i) % 512];
    });

    const auto sacn = [&](int sources) {
        net::SacnUniverse universe(1);
        std::vector<net::SacnData> packets(static_cast<std::size_t>(sources));
        for (int s = 0; s < sources; ++s)
            packets[static_cast<std::size_t>(s)].cid[0] = static_cast<std::uint8_t>(s);
        return Measure([&](int i) {
            net::SacnData& packet = packets[static_cast<std::size_t>(i % sources)];
            ++packet.sequence;
            packet.slots = slotsOf(i);
            // With two sources, packets 0 and 1 share time 0, and 2 and 3 share 22'727 us, so each
            // source keeps its 44 packets a second.
            const auto receipt = universe.Receive(timeOf(i / sources), packet, "127.0.0.1");
            sink += receipt.frame ? receipt.frame->slots[static_cast<std::size_t>(i) % 512] : 0;
        });
    };
    const double sacnOne = sacn(1);
    const double sacnTwo = sacn(2);

    net::ArtNetUniverse artNet(0);
    std::array<net::ArtDmxData, 2> dmx{};
    const char* const senders[] = {"127.0.0.1", "127.0.0.2"};
    const double artNetTwo = Measure([&](int i) {
        net::ArtDmxData& packet = dmx[static_cast<std::size_t>(i % 2)];
        // Runs 1 to 255 and back to 1, skipping 0, which in Art-Net means that sequence numbers
        // are not in use.
        packet.sequence = static_cast<std::uint8_t>(packet.sequence % 255 + 1);
        packet.slots = slotsOf(i);
        const auto receipt = artNet.Receive(timeOf(i / 2), packet, senders[i % 2]);
        sink += receipt.frame ? receipt.frame->slots[static_cast<std::size_t>(i) % 512] : 0;
    });

    std::printf("net merge: %d packets of 512 changing slots, best of %d rounds\n", Packets, Rounds);
    std::printf("  plain copy of the slots (reference): %8.1f ns/packet\n", plainCopy);
    std::printf("  sACN, one source:                    %8.1f ns/packet  (%.1fx the copy)\n", sacnOne,
                sacnOne / plainCopy);
    std::printf("  sACN, two sources merged:            %8.1f ns/packet  (%.1fx the copy)\n", sacnTwo,
                sacnTwo / plainCopy);
    std::printf("  Art-Net, two senders merged:         %8.1f ns/packet  (%.1fx the copy)\n", artNetTwo,
                artNetTwo / plainCopy);
    std::printf("  (checksum %u)\n", sink);
    return 0;
}
