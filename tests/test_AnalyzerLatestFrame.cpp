// The hand-over of the newest frame of levels: what is taken, what is
// counted, when the main thread is woken.
#include "analyzer/LatestFrame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::microseconds;

std::vector<std::uint8_t> Slots(std::size_t count, std::uint8_t first)
{
    std::vector<std::uint8_t> slots(count);
    for (std::size_t i = 0; i < count; ++i)
        slots[i] = static_cast<std::uint8_t>(first + i);
    return slots;
}

// A run of puts (P) and takes (T) on one thread: the wakes, the counts, and
// the frame the last take got (the puts number their frames 1, 2, ...).
TEST(LatestFrame, OnlyTheNewestFrameWaitsAndATakeRearmsTheWake)
{
    const struct {
        std::string steps;
        int wakes;
        HandOverCounts counts;
        std::int64_t lastTaken; // time of the frame the last successful take got; 0: none
    } cases[] = {
        {"", 0, {0, 0}, 0},
        {"T", 0, {0, 0}, 0},
        {"P", 1, {1, 0}, 0},
        {"PT", 1, {1, 0}, 1},
        {"PPP", 1, {3, 2}, 0},
        {"PPPT", 1, {3, 2}, 3},
        {"PTP", 2, {2, 0}, 1},
        {"PTPPT", 2, {3, 1}, 3},
        {"PTTP", 2, {2, 0}, 1},
        {std::string(100, 'P') + "T", 1, {100, 99}, 100},
        {std::string(100, 'P') + "TT", 1, {100, 99}, 100},
        {"PTPTPT", 3, {3, 0}, 3},
    };
    for (const auto& c : cases) {
        int wakes = 0;
        LatestFrame handOver([&] { ++wakes; });
        int puts = 0;
        std::int64_t lastTaken = 0;
        HandOverCounts counts;
        for (const char step : c.steps) {
            if (step == 'P') {
                ++puts;
                handOver.Put(microseconds(puts), Slots(512, static_cast<std::uint8_t>(puts)));
            } else {
                LevelsFrame frame;
                if (handOver.Take(frame, counts)) {
                    lastTaken = frame.time.count();
                    EXPECT_EQ(frame.slots[0], static_cast<std::uint8_t>(lastTaken)) << c.steps;
                }
            }
        }
        LevelsFrame frame;
        handOver.Take(frame, counts);
        EXPECT_EQ(wakes, c.wakes) << c.steps;
        EXPECT_EQ(counts.put, c.counts.put) << c.steps;
        EXPECT_EQ(counts.replaced, c.counts.replaced) << c.steps;
        EXPECT_EQ(lastTaken, c.lastTaken) << c.steps;
    }
}

// Each frame keeps its own slot count: a short frame after a long one shows
// only its own slots, and more than 512 are cut to 512.
TEST(LatestFrame, AFrameKeepsItsOwnSlotCount)
{
    const struct {
        std::size_t put;
        std::size_t taken;
    } cases[] = {{512, 512}, {24, 24}, {0, 0}, {1, 1}, {600, 512}};
    LatestFrame handOver(nullptr);
    LevelsFrame frame;
    frame.slots.fill(0xEE);
    for (const auto& c : cases) {
        const auto slots = Slots(c.put, 7);
        handOver.Put(microseconds(1), slots);
        HandOverCounts counts;
        ASSERT_TRUE(handOver.Take(frame, counts)) << c.put;
        ASSERT_EQ(frame.slotCount, c.taken) << c.put;
        EXPECT_TRUE(std::equal(frame.Slots().begin(), frame.Slots().end(), slots.begin())) << c.put;
    }
}

// Only clean frames of start code 0 carry levels.
TEST(LatestFrame, OnlyCleanStartCodeZeroFramesCarryLevels)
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
        EXPECT_EQ(CarriesLevels({c.status, c.startCode, {}}), c.levels)
            << int(c.status) << " " << (c.startCode ? int(*c.startCode) : -1);
}

TEST(LatestFrame, ALostInterfaceWakesAndIsNamed)
{
    int wakes = 0;
    LatestFrame handOver([&] { ++wakes; });
    std::string name = "unchanged";
    EXPECT_FALSE(handOver.Lost(name));
    EXPECT_EQ(name, "unchanged");
    handOver.ReportLost("SCRIPT01 (scripted interface)");
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(handOver.Lost(name));
    EXPECT_EQ(name, "SCRIPT01 (scripted interface)");
}

// A reading thread puts while the main thread takes whenever it is woken:
// frames come out in order, and every frame put is either taken or replaced.
TEST(LatestFrame, TakesAcrossThreadsSeeFramesInOrderAndLoseNoneUncounted)
{
    constexpr int Frames = 20000;
    std::atomic<int> wakes{0};
    LatestFrame handOver([&] { wakes.fetch_add(1); });
    std::thread reader([&] {
        for (int i = 1; i <= Frames; ++i)
            handOver.Put(microseconds(i), Slots(512, static_cast<std::uint8_t>(i)));
    });
    std::int64_t last = 0;
    std::uint64_t taken = 0;
    HandOverCounts counts;
    LevelsFrame frame;
    while (last < Frames) {
        if (!handOver.Take(frame, counts)) {
            std::this_thread::yield();
            continue;
        }
        ++taken;
        ASSERT_GT(frame.time.count(), last);
        ASSERT_EQ(frame.slots[511], static_cast<std::uint8_t>(frame.time.count() + 511));
        last = frame.time.count();
    }
    reader.join();
    EXPECT_FALSE(handOver.Take(frame, counts));
    EXPECT_EQ(counts.put, static_cast<std::uint64_t>(Frames));
    EXPECT_EQ(taken + counts.replaced, counts.put);
    EXPECT_EQ(static_cast<std::uint64_t>(wakes.load()), taken);
}

} // namespace
