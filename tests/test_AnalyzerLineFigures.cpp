// The line figures: sequences of (time, packet), then what the line status
// shows at a time.
#include "analyzer/LineFigures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Time = std::chrono::microseconds;

// A packet of `slots` zero slots at `time`; no start code: the status alone.
struct Packet {
    // Play feeds packets in list order without sorting, so each test lists its times in ascending
    // order.
    Time time;
    // At most 512, because Play takes this many elements from a 512-element array and span::first
    // with a larger count is undefined.
    std::size_t slots = 512;
    std::optional<std::uint8_t> startCode = 0;
    std::uint8_t status = 0;
};

// May be called again on the same figures to continue the line, as the reset test does with later
// times.
void Play(LineFigures& figures, const std::vector<Packet>& packets)
{
    // Static, so the spans passed to Feed still point at live memory after Play returns. The
    // vector's constructor sets every slot to zero.
    static const std::vector<std::uint8_t> universe(512);
    for (const Packet& p : packets)
        figures.Feed({p.time, p.status, p.startCode, std::span(universe).first(p.slots), {}});
}

// Frames every `step` from `first` up to `last`.
std::vector<Packet> Line(Time first, Time last, Time step, std::size_t slots = 512, std::uint8_t startCode = 0)
{
    std::vector<Packet> packets;
    // Both ends are included: 25 ms to 2 s in steps of 25 ms gives 80 packets. The step must be
    // above zero, or the loop would not end.
    for (Time t = first; t <= last; t += step)
        packets.push_back({t, slots, startCode});
    return packets;
}

// Takes a by value and appends to that copy. Nothing is sorted, so b has to begin after the last
// time in a.
std::vector<Packet> Joined(std::vector<Packet> a, const std::vector<Packet>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LineFigures, FiguresAtATimeAfterASequence)
{
    using Counts = std::vector<std::pair<std::uint8_t, std::uint64_t>>;
    const struct {
        const char* what;
        std::vector<Packet> packets;
        Time now;
        // The window of a second leaves out its older edge: with frames every 25 ms and now at 2
        // s, those from 1025 ms to 2000 ms count, which is 40; counting the one at 1 s would give
        // 41.
        std::size_t fps;
        // Smallest and largest slot count among the frames of the last second, or nullopt when
        // there are none. Frames of other start codes count too, hence 40 and 40 in the 0xCC case.
        std::optional<std::pair<std::size_t, std::size_t>> slots;
        std::uint64_t errors;
        // In ascending order of code, since the check below collects the counts that way and
        // compares whole lists.
        Counts startCodes; // the codes counted; every other one is 0
        // Includes the gap still open at now: one frame at 100 ms seen from 500 ms gives 400 ms.
        // Before the first frame the gap runs from time 0. A status-only packet does not end a
        // gap, but a broken frame does.
        Time longestGap;
        // Measured between clean frames of start code 0, unlike longestGap. In the broken-frame
        // case the last such frame is at 100 ms, so at 1300 ms the text says 1.2 s, while the
        // longest gap is 1300 - 200 = 1100 ms.
        const char* status;
    } cases[] = {
        {"no frames at all", {}, 500ms, 0, std::nullopt, 0, {}, 500ms, ""},
        {"no frames for a second and a half", {}, 1500ms, 0, std::nullopt, 0, {}, 1500ms, "No DMX for 1.5 s"},
        {"one frame", {{100ms}}, 500ms, 1, {{512, 512}}, 0, {{0, 1}}, 400ms, ""},
        {"40 frames a second", Line(25ms, 2s, 25ms), 2s, 40, {{512, 512}}, 0, {{0, 80}}, 25ms, ""},
        {"a 24-slot line", Line(25ms, 1s, 25ms, 24), 1s, 40, {{24, 24}}, 0, {{0, 40}}, 25ms, ""},
        {"slots of the last second only",
         {{100ms, 512}, {1500ms, 24}, {1600ms, 100}},
         2s,
         2,
         {{24, 100}},
         0,
         {{0, 3}},
         1400ms,
         "DMX back after 1.4 s"},
        {"0xCC frames counted, not taken as levels",
         Joined({{100ms}}, Line(200ms, 1800ms, 100ms, 40, 0xCC)),
         1800ms,
         10,
         {{40, 40}},
         0,
         {{0x00, 1}, {0xCC, 17}},
         100ms,
         "No DMX for 1.7 s"},
        {"a status-only packet is an error, no frame",
         {{100ms}, {150ms, 0, std::nullopt, 0x04}},
         500ms,
         1,
         {{512, 512}},
         1,
         {{0, 1}},
         400ms,
         ""},
        {"a broken frame is a frame and an error, its start code not counted, its levels no DMX",
         {{100ms}, {200ms, 512, 0, 0x02}, {1300ms, 512, 0x55, 0x02}},
         1300ms,
         1,
         {{512, 512}},
         2,
         {{0, 1}},
         1100ms,
         "No DMX for 1.2 s"},
        {"a gap far apart",
         {{100ms}, {125ms}, {60s}, {60'025ms}},
         60'050ms,
         2,
         {{512, 512}},
         0,
         {{0, 4}},
         59'875ms,
         "DMX back after 59.9 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LineFigures figures;
        Play(figures, c.packets);
        EXPECT_EQ(figures.FramesPerSecond(c.now), c.fps);
        const auto slots = figures.Slots(c.now);
        // Turned into an optional pair so that a missing range can be compared directly with an
        // expected nullopt.
        EXPECT_EQ(slots ? std::optional(std::pair(slots->minimum, slots->maximum)) : std::nullopt, c.slots);
        EXPECT_EQ(figures.ReceiveErrors(), c.errors);
        Counts counted;
        // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never reach
        // 256. Going through all codes also catches a count under a code the case does not list.
        for (int code = 0; code < 256; ++code) {
            if (const auto n = figures.StartCodeCount(static_cast<std::uint8_t>(code)))
                counted.emplace_back(static_cast<std::uint8_t>(code), n);
        }
        EXPECT_EQ(counted, c.startCodes);
        EXPECT_EQ(figures.LongestGap(c.now), c.longestGap);
        EXPECT_EQ(figures.Status(c.now), c.status);
    }
}

TEST(LineFigures, IntervalFiguresAndHistogram)
{
    using Bins = std::vector<std::pair<std::string_view, std::size_t>>; // the bins not empty
    // Frames at 0 and after each interval in turn.
    const struct {
        const char* what;
        std::vector<Time> intervals;
        std::size_t count;
        // Each figure is an interval that occurred, never a mean of two. Of six sorted intervals
        // the median is the third, 26 ms in the last case, and p99 is the sixth.
        Time minimum, median, p99, maximum;
        Bins bins;
    } cases[] = {
        {"one interval is every figure", {22'700us}, 1, 22'700us, 22'700us, 22'700us, 22'700us, {{"22-24", 1}}},
        {"two: the median is the lower one", {30ms, 20ms}, 2, 20ms, 20ms, 30ms, 30ms, {{"20-22", 1}, {"30-50", 1}}},
        {"three", {25ms, 5ms, 45ms}, 3, 5ms, 25ms, 45ms, 45ms, {{"<20", 1}, {"24-26", 1}, {"30-50", 1}}},
        {"bin edges belong to the bin above",
         {19'999us, 20ms, 26ms, 100ms, 1000ms, 999'999us},
         6,
         19'999us,
         26ms,
         1000ms,
         1000ms,
         {{"<20", 1}, {"20-22", 1}, {"26-30", 1}, {"100-1000", 2}, {"1000+", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LineFigures figures;
        Time t{0};
        // The frame at 0 opens the first interval, so n intervals take n + 1 frames.
        std::vector<Packet> packets{{t}};
        for (const Time interval : c.intervals)
            packets.push_back({t += interval});
        Play(figures, packets);
        const auto f = figures.Intervals();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->count, c.count);
        EXPECT_EQ(f->minimum, c.minimum);
        EXPECT_EQ(f->median, c.median);
        EXPECT_EQ(f->p99, c.p99);
        EXPECT_EQ(f->maximum, c.maximum);
        Bins bins;
        for (std::size_t b = 0; b < IntervalBins; ++b) {
            if (f->histogram[b])
                bins.emplace_back(IntervalBinLabel(b), f->histogram[b]);
        }
        EXPECT_EQ(bins, c.bins);
    }
}

TEST(LineFigures, NinetyNinthPercentileOfAHundredIsTheSecondLargest)
{
    LineFigures figures;
    std::vector<Packet> packets{{0us}};
    Time t{0};
    // 37 and 100 share no factor, so i * 37 % 100 takes each value from 0 to 99 once and each
    // length occurs once; i = 1 gives 38 ms. Together they last 5.05 s, short enough to stay
    // within the ten seconds the interval figures cover.
    for (int i = 1; i <= 100; ++i) // intervals of 1 ms to 100 ms, shuffled by a stride
        packets.push_back({t += Time{((i * 37) % 100 + 1) * 1000}});
    Play(figures, packets);
    const auto f = figures.Intervals();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->count, 100u);
    EXPECT_EQ(f->median, 50ms);
    EXPECT_EQ(f->p99, 99ms);
    EXPECT_EQ(f->maximum, 100ms);
}

TEST(LineFigures, NoIntervalsBeforeTwoFramesNorFromStatusPackets)
{
    LineFigures figures;
    EXPECT_FALSE(figures.Intervals());
    Play(figures, {{10ms}, {20ms, 0, std::nullopt, 0x04}});
    EXPECT_FALSE(figures.Intervals());
}

TEST(LineFigures, IntervalsOfTheLastTenSecondsOnly)
{
    LineFigures figures;
    // 100 ms apart for 20 s, then 25 ms apart for 5 s.
    Play(figures, Joined(Line(0ms, 20s, 100ms), Line(20'025ms, 25s, 25ms)));
    // The last frame is at 25 s, so the window starts at 15 s. The interval ending exactly there
    // is counted, which makes 51 of the slow ones and not 50.
    const auto f = figures.Intervals();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->count, 51u + 200u); // ending at 15..20 s, 100 ms apart; then 25 ms apart
    EXPECT_EQ(f->minimum, 25ms);
    EXPECT_EQ(f->maximum, 100ms);
}

TEST(LineFigures, ResetInTheMiddleStartsTheCountsAgain)
{
    LineFigures figures;
    // Only the frames at 100, 2300 and 2400 ms are clean levels. The line status therefore sees a
    // gap of 2300 - 100 = 2200 ms, although other frames arrived within it.
    Play(figures, {{100ms}, {200ms, 10, 0xCC}, {300ms, 512, 0, 0x02}, {2300ms}, {2400ms}});
    figures.Reset(2450ms);
    EXPECT_EQ(figures.ReceiveErrors(), 0u);
    EXPECT_EQ(figures.StartCodeCount(0), 0u);
    EXPECT_EQ(figures.StartCodeCount(0xCC), 0u);
    EXPECT_FALSE(figures.Intervals());
    EXPECT_EQ(figures.LongestGap(2450ms), 50ms); // the gap still open at the reset counts
    // The last second and the line status go on.
    EXPECT_EQ(figures.FramesPerSecond(2450ms), 2u);
    EXPECT_EQ(figures.Status(2450ms), "DMX back after 2.2 s");

    Play(figures, {{2500ms}, {2520ms, 20, 0x17}});
    EXPECT_EQ(figures.StartCodeCount(0), 1u);
    EXPECT_EQ(figures.StartCodeCount(0x17), 1u);
    const auto f = figures.Intervals();
    ASSERT_TRUE(f);
    // The intervals are 2400 to 2500 ms and 2500 to 2520 ms. The first began before the reset but
    // counts whole, so the maximum is 100 ms and not 50.
    EXPECT_EQ(f->count, 2u); // those that ended after the reset
    EXPECT_EQ(f->maximum, 100ms);
    EXPECT_EQ(figures.LongestGap(2530ms), 100ms);
}

TEST(LineFigures, MemoryStaysAtItsCapacityAfterALongFeed)
{
    LineFigures figures;
    // One frame per millisecond, three times as many as are held, so the oldest have to give way.
    Play(figures, Line(1ms, Time{3 * LineFigures::HeldFrames * 1000}, 1ms));
    EXPECT_EQ(figures.Held(), LineFigures::HeldFrames);
    const auto f = figures.Intervals();
    ASSERT_TRUE(f);
    // n held frames have n - 1 intervals between them. This also needs the held frames, 1 ms
    // apart, to fit into the ten seconds of the interval figures, so a much larger HeldFrames
    // would need a shorter step here.
    EXPECT_EQ(f->count, LineFigures::HeldFrames - 1);
    EXPECT_EQ(f->maximum, 1ms);
    // The last second is still whole.
    EXPECT_EQ(figures.FramesPerSecond(Time{3 * LineFigures::HeldFrames * 1000}), 1000u);
}

TEST(LineFigures, StartCodeNames)
{
    // A code without a name gives an empty text, as 0x55 does.
    const struct {
        std::uint8_t code;
        std::string_view name;
    } cases[] = {{0x00, "levels"}, {0xCC, "RDM"}, {0x17, "text"}, {0xCF, "system information"}, {0x55, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(StartCodeName(c.code), c.name) << int(c.code);
}

} // namespace
