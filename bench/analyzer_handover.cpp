// The main thread's cost of taking the analyzer's wake (frames came; the
// grid then paints from the change tracker, so no frame is handed over),
// beside a copy of a 512-slot frame under a mutex, as a hand-over with a
// payload would take, measured in the same run. One take is too short for
// the clock, so each sample times a batch: 64 wakes, each with a frame
// signalled (untimed, before the batch), taken one after the other; the
// reference copies 64 buffers, each under its own mutex, written just as
// untimed before. The samples alternate between the two.
#include "Figures.h"
#include "analyzer/FrameWake.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Batch = 64;

struct Guarded {
    std::mutex lock;
    std::array<std::uint8_t, 512> levels{};
};

double MicrosecondsPerItem(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count() / Batch;
}

} // namespace

int main()
{
    constexpr int Samples = 20000;
    std::vector<std::unique_ptr<FrameWake>> handOvers;
    std::vector<std::unique_ptr<Guarded>> references;
    for (int i = 0; i < Batch; ++i) {
        handOvers.push_back(std::make_unique<FrameWake>(nullptr));
        references.push_back(std::make_unique<Guarded>());
    }
    std::array<std::uint8_t, 512> levels{};
    HandOverCounts counts;
    std::array<std::uint8_t, 512> copy{};

    std::vector<double> take, reference;
    take.reserve(Samples);
    reference.reserve(Samples);
    unsigned check = 0;
    for (int s = 0; s < Samples; ++s) {
        levels[s % 512] = static_cast<std::uint8_t>(s);
        for (auto& h : handOvers)
            h->Put();
        auto t0 = Clock::now();
        for (auto& h : handOvers) {
            check += h->Take(counts) ? 1U : 0U;
        }
        auto t1 = Clock::now();
        take.push_back(MicrosecondsPerItem(t1 - t0));

        for (auto& r : references) {
            std::lock_guard lock(r->lock);
            r->levels = levels;
        }
        t0 = Clock::now();
        for (auto& r : references) {
            {
                std::lock_guard lock(r->lock);
                std::memcpy(copy.data(), r->levels.data(), copy.size());
            }
            check += copy[s % 512];
        }
        t1 = Clock::now();
        reference.push_back(MicrosecondsPerItem(t1 - t0));
    }
    // Every frame was taken: none replaced.
    if (counts.put != static_cast<std::uint64_t>(Samples) || counts.replaced != 0)
        return 1;

    const Figures t = Summarize(take), r = Summarize(reference);
    std::printf("analyzer hand-over: taking the wake of a frame on the main thread, %d batches of %d (check %u)\n",
                Samples, Batch, check);
    std::printf("  take the wake:                   median %.4f us, p99 %.4f us, max %.3f us\n", t.Median, t.P99,
                t.Max);
    std::printf("  reference, 512 bytes under lock: median %.4f us, p99 %.4f us, max %.3f us\n", r.Median, r.P99,
                r.Max);
    std::printf("  take / reference (medians): %.2f\n", t.Median / r.Median);
    return 0;
}
