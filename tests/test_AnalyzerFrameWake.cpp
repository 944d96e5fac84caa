// The main thread's wake for frames of levels: what is taken, what is
// counted, when the main thread is woken.
#include "analyzer/FrameWake.h"
#include "line/DmxFrame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// A run of puts (P) and takes (T) on one thread: the wakes, the counts, and
// how many takes found a frame waiting.
TEST(FrameWake, OneWakeStandsUntilTakenAndATakeRearmsIt)
{
    const struct {
        std::string steps;
        int wakes;
        HandOverCounts counts;
        int found; // takes that found a frame waiting
    } cases[] = {
        {"", 0, {0, 0}, 0},
        {"T", 0, {0, 0}, 0},
        {"P", 1, {1, 0}, 0},
        {"PT", 1, {1, 0}, 1},
        {"PPP", 1, {3, 2}, 0},
        {"PPPT", 1, {3, 2}, 1},
        {"PTP", 2, {2, 0}, 1},
        {"PTPPT", 2, {3, 1}, 2},
        {"PTTP", 2, {2, 0}, 1},
        {std::string(100, 'P') + "T", 1, {100, 99}, 1},
        {std::string(100, 'P') + "TT", 1, {100, 99}, 1},
        {"PTPTPT", 3, {3, 0}, 3},
    };
    for (const auto& c : cases) {
        int wakes = 0;
        FrameWake handOver([&] { ++wakes; });
        int found = 0;
        HandOverCounts counts;
        for (const char step : c.steps) {
            if (step == 'P')
                handOver.Put();
            else if (handOver.Take(counts))
                ++found;
        }
        const bool waiting = handOver.Take(counts);
        EXPECT_EQ(waiting, !c.steps.empty() && c.steps.back() == 'P') << c.steps;
        EXPECT_EQ(wakes, c.wakes) << c.steps;
        EXPECT_EQ(counts.put, c.counts.put) << c.steps;
        EXPECT_EQ(counts.replaced, c.counts.replaced) << c.steps;
        EXPECT_EQ(found, c.found) << c.steps;
    }
}

// Only clean frames of start code 0 carry levels.
TEST(FrameWake, OnlyCleanStartCodeZeroFramesCarryLevels)
{
    const struct {
        std::uint8_t status;
        std::optional<std::uint8_t> startCode;
        bool levels;
    } cases[] = {
        {0x00, 0x00, true},  {0x02, 0x00, false},         {0x01, 0x00, false},         {0x00, 0xCC, false},
        {0x00, 0x17, false}, {0x00, std::nullopt, false}, {0x04, std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CarriesLevels(DmxFrame{{}, c.status, c.startCode, {}, {}}), c.levels)
            << int(c.status) << " " << (c.startCode ? int(*c.startCode) : -1);
}

TEST(FrameWake, ALostSourceWakesAndIsNamed)
{
    int wakes = 0;
    FrameWake handOver([&] { ++wakes; });
    std::string name = "unchanged";
    EXPECT_FALSE(handOver.Lost(name));
    EXPECT_EQ(name, "unchanged");
    handOver.ReportLost("SCRIPT01 (scripted interface)");
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(handOver.Lost(name));
    EXPECT_EQ(name, "SCRIPT01 (scripted interface)");
}

// A reading thread puts while the main thread takes whenever it is woken:
// every frame put is either taken or counted as coalesced, and each wake
// finds a frame.
TEST(FrameWake, TakesAcrossThreadsLoseNoFrameUncounted)
{
    constexpr int Frames = 20000;
    std::atomic<int> wakes{0};
    FrameWake handOver([&] { wakes.fetch_add(1); });
    std::atomic<bool> done{false};
    std::thread reader([&] {
        for (int i = 1; i <= Frames; ++i)
            handOver.Put();
        done = true;
    });
    std::uint64_t taken = 0;
    HandOverCounts counts;
    for (;;) {
        const bool finished = done;
        if (handOver.Take(counts)) {
            ++taken;
            continue;
        }
        if (finished)
            break;
        std::this_thread::yield();
    }
    reader.join();
    EXPECT_FALSE(handOver.Take(counts));
    EXPECT_EQ(counts.put, static_cast<std::uint64_t>(Frames));
    EXPECT_EQ(taken + counts.replaced, counts.put);
    EXPECT_EQ(static_cast<std::uint64_t>(wakes.load()), taken);
}

} // namespace
