// Cost of the analyzer's model per frame of 512 changing slots: the change
// tracker and the line figures fed together, beside a plain copy of the 512
// slots measured in the same run (the least any reader does with a frame).
#include "analyzer/ChangeTracker.h"
#include "analyzer/LineFigures.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int Frames = 200'000;
constexpr int Rounds = 5;
using Clock = std::chrono::steady_clock;

// A universe per frame whose every slot moves: the worst case for the tracker.
std::vector<std::array<std::uint8_t, 512>> ChangingFrames()
{
    std::vector<std::array<std::uint8_t, 512>> frames(64);
    for (std::size_t f = 0; f < frames.size(); ++f)
        for (std::size_t s = 0; s < 512; ++s)
            frames[f][s] = static_cast<std::uint8_t>(f * 7 + s);
    return frames;
}

// Nanoseconds per frame of the best of the rounds.
template <typename PerFrame>
double Measure(PerFrame&& perFrame)
{
    double best = 1e300;
    for (int r = 0; r < Rounds; ++r) {
        const auto t0 = Clock::now();
        for (int i = 0; i < Frames; ++i)
            perFrame(i);
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / Frames;
        best = ns < best ? ns : best;
    }
    return best;
}

} // namespace

int main()
{
    const auto frames = ChangingFrames();
    const auto packet = [&](int i) {
        return DmxFrame{std::chrono::microseconds{i * 22'727LL}, 0, std::uint8_t{0}, frames[static_cast<std::size_t>(i) % frames.size()], {}};
    };

    std::array<std::uint8_t, 512> copy{};
    unsigned sink = 0;
    const double plainCopy = Measure([&](int i) {
        const DmxFrame p = packet(i);
        std::copy(p.slots.begin(), p.slots.end(), copy.begin());
        sink += copy[static_cast<std::size_t>(i) % 512];
    });

    ChangeTracker tracker;
    LineFigures figures;
    const double model = Measure([&](int i) {
        const DmxFrame p = packet(i);
        tracker.Feed(p);
        figures.Feed(p);
    });
    sink += tracker.Channel(1).changes;

    std::printf("analyzer model: %d frames of 512 changing slots, best of %d rounds\n", Frames, Rounds);
    std::printf("  plain copy of the slots (reference): %8.1f ns/frame\n", plainCopy);
    std::printf("  change tracker + line figures:       %8.1f ns/frame  (%.1fx the copy)\n", model, model / plainCopy);
    std::printf("  (checksum %u)\n", sink);
    return 0;
}
