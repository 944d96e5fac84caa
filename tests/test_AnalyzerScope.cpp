// The scope's model: its samples and window, short frames, freeze and run,
// the trigger, the CSV export.
#include "analyzer/Scope.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

struct Packet {
    microseconds time;
    std::vector<std::uint8_t> slots;
    std::optional<std::uint8_t> startCode = 0;
    std::uint8_t status = 0;
};

void Feed(Scope& scope, const std::vector<Packet>& packets)
{
    for (const auto& p : packets)
        scope.Add(DmxFrame{p.time, p.status, p.startCode, p.slots, {}});
}

// One frame of levels every `step`, from `from` up to and including `to`,
// with `level(time)` in slot 1.
template <typename Level>
void FeedLevels(Scope& scope, microseconds from, microseconds to, microseconds step, Level&& level)
{
    for (microseconds t = from; t <= to; t += step) {
        const std::vector<std::uint8_t> slots{level(t)};
        scope.Add(DmxFrame{t, 0, 0, slots, {}});
    }
}

// "time:v1/v2" per sample, "-" for a channel the frame had no slot for.
std::string Shown(const Scope& scope)
{
    std::string text;
    for (const auto& s : scope.Samples()) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(s.time.count() / 1000) + ":";
        for (std::size_t i = 0; i < scope.Channels().size(); ++i) {
            if (i)
                text += '/';
            text += s.Has(i) ? std::to_string(s.values[i]) : "-";
        }
    }
    return text;
}

TEST(AnalyzerScope, OneSamplePerFrameOfLevelsOnlyForTheSlotsTheFrameHas)
{
    struct Case {
        const char* what;
        Packet packet;
        const char* shown;
    };
    const Case cases[] = {
        {"frame with both channels", {1ms, {10, 20, 30}}, "1:10/30"},
        {"too short for the second", {1ms, {10, 20}}, "1:10/-"},
        {"too short for both", {1ms, {}}, ""},
        {"other start code", {1ms, {10, 20, 30}, 0xCC}, ""},
        {"receive error with levels", {1ms, {10, 20, 30}, 0, 0x02}, ""},
        {"status alone", {1ms, {}, std::nullopt, 0x04}, ""},
    };
    for (const auto& c : cases) {
        Scope scope(16);
        ASSERT_TRUE(scope.SetChannels({1, 3}));
        Feed(scope, {c.packet});
        EXPECT_EQ(Shown(scope), c.shown) << c.what;
    }
}

TEST(AnalyzerScope, ChosenChannelsAreOneToFourOfTheLine)
{
    struct Case {
        std::vector<int> channels;
        bool taken;
    };
    const Case cases[] = {
        {{1}, true}, {{512, 1, 7, 9}, true}, {{}, false}, {{1, 2, 3, 4, 5}, false}, {{0}, false}, {{513}, false},
    };
    for (const auto& c : cases) {
        Scope scope(16);
        EXPECT_EQ(scope.SetChannels(c.channels), c.taken) << c.channels.size();
        EXPECT_EQ(scope.Channels(), c.taken ? c.channels : std::vector<int>{1});
    }
}

TEST(AnalyzerScope, ShowsTheLastWindowUpToTheNewestSample)
{
    Scope scope(1000);
    FeedLevels(scope, 0s, 70s, 1s, [](microseconds t) { return static_cast<std::uint8_t>(t / 1s); });
    const auto first = [&] { return scope.Samples().front().time; };
    scope.SetWindow(ScopeWindow::Seconds10);
    EXPECT_EQ(scope.Samples().size(), 11u);
    EXPECT_EQ(first(), 60s);
    // The longer window shows what the shorter one hid: nothing was dropped.
    scope.SetWindow(ScopeWindow::Seconds60);
    EXPECT_EQ(scope.Samples().size(), 61u);
    EXPECT_EQ(first(), 10s);
}

TEST(AnalyzerScope, TheRingHoldsSixtySecondsOfTheFastestLineAndNeverGrows)
{
    // Frames of one slot: break 88 us, mark 8 us, start code and slot 44 us each.
    const microseconds fastest = 184us;
    EXPECT_EQ(Scope::FullCapacity(), (60'000'000 + 183) / 184);
    Scope scope;
    scope.SetWindow(ScopeWindow::Seconds60);
    FeedLevels(scope, 0us, 130s, fastest, [](microseconds) { return std::uint8_t{1}; });
    EXPECT_EQ(scope.Held(), scope.Capacity());
    EXPECT_EQ(scope.Capacity(), Scope::FullCapacity());
    const auto shown = scope.Samples();
    // The whole window is there: its oldest sample is within one frame of its start.
    EXPECT_LE(shown.front().time - (shown.back().time - 60s), fastest);

    // A smaller ring keeps its newest samples.
    Scope small(3);
    FeedLevels(small, 1s, 5s, 1s, [](microseconds t) { return static_cast<std::uint8_t>(t / 1s); });
    EXPECT_EQ(Shown(small), "3000:3 4000:4 5000:5");
}

TEST(AnalyzerScope, FrozenPlotTakesNoSamplesUntilItRuns)
{
    Scope scope(16);
    Feed(scope, {{1ms, {1}}});
    scope.Freeze();
    Feed(scope, {{2ms, {2}}});
    EXPECT_TRUE(scope.Frozen());
    EXPECT_EQ(Shown(scope), "1:1");
    scope.Run();
    Feed(scope, {{3ms, {3}}});
    EXPECT_FALSE(scope.Frozen());
    EXPECT_EQ(Shown(scope), "1:1 3:3");
}

// Levels of the trigger channel, one frame each 1 ms from 1 ms; -1 is a frame
// too short for it.
std::optional<microseconds> EventOf(TriggerMode mode, std::uint8_t level, const std::vector<int>& levels)
{
    Scope scope(64);
    scope.SetChannels({2});
    scope.SetTrigger(mode, level);
    microseconds t = 0ms;
    for (const int v : levels) {
        t += 1ms;
        std::vector<std::uint8_t> slots{0};
        if (v >= 0)
            slots.push_back(static_cast<std::uint8_t>(v));
        scope.Add(DmxFrame{t, 0, 0, slots, {}});
    }
    return scope.EventTime();
}

TEST(AnalyzerScope, TriggerFiresOnTheCrossingOfItsLevel)
{
    using enum TriggerMode;
    struct Case {
        const char* what;
        TriggerMode mode;
        int level;
        std::vector<int> levels;
        std::optional<microseconds> event;
    };
    const Case cases[] = {
        {"up onto the level", CrossingUp, 128, {100, 127, 128}, 3ms},
        {"up past the level", CrossingUp, 128, {100, 200, 50}, 2ms},
        {"up, never reaching it", CrossingUp, 128, {100, 120, 127, 127}, std::nullopt},
        {"up, above it from the first sample", CrossingUp, 128, {200, 200, 255}, std::nullopt},
        {"up, first above, then back up", CrossingUp, 128, {200, 100, 200}, 3ms},
        {"up, falling through it", CrossingUp, 128, {200, 50}, std::nullopt},
        {"up over a frame too short", CrossingUp, 128, {100, -1, 200}, 3ms},
        {"up at level 0 cannot cross", CrossingUp, 0, {0, 255, 0, 255}, std::nullopt},
        {"down onto the level", CrossingDown, 128, {200, 129, 128}, 3ms},
        {"down past the level", CrossingDown, 128, {255, 0}, 2ms},
        {"down, below it from the first sample", CrossingDown, 128, {50, 0}, std::nullopt},
        {"down, rising through it", CrossingDown, 128, {50, 200}, std::nullopt},
        {"off", Off, 128, {0, 255, 0}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EventOf(c.mode, static_cast<std::uint8_t>(c.level), c.levels), c.event) << c.what;
}

// Level 0 until 5 s, then 200; a frame each 100 ms up to 20 s.
std::uint8_t StepAtFive(microseconds t)
{
    return t < 5s ? 0 : 200;
}

TEST(AnalyzerScope, TriggerFreezesWithTwoSecondsBeforeTheEventAndTheRestOfTheWindowAfter)
{
    struct Case {
        ScopeWindow window;
        microseconds last;
    };
    for (const Case c : {Case{ScopeWindow::Seconds10, 13s}, Case{ScopeWindow::Seconds60, 20s}}) {
        Scope scope(1000);
        scope.SetWindow(c.window);
        scope.SetTrigger(TriggerMode::CrossingUp, 100);
        FeedLevels(scope, 0s, 20s, 100ms, StepAtFive);
        EXPECT_EQ(scope.EventTime(), 5s);
        EXPECT_FALSE(scope.Armed());
        const auto shown = scope.Samples();
        EXPECT_EQ(shown.front().time, 3s);
        EXPECT_EQ(shown.back().time, c.last);
        // 10 s: frozen at 13 s (later frames are not taken); 60 s: still capturing until 63 s.
        EXPECT_EQ(scope.Frozen(), c.window == ScopeWindow::Seconds10);
    }
}

TEST(AnalyzerScope, RunningAgainRearmsTheTrigger)
{
    Scope scope(1000);
    scope.SetTrigger(TriggerMode::CrossingUp, 100);
    FeedLevels(scope, 0s, 20s, 100ms, StepAtFive);
    ASSERT_TRUE(scope.Frozen());
    scope.Run();
    EXPECT_TRUE(scope.Armed());
    EXPECT_EQ(scope.EventTime(), std::nullopt);
    // Still high after the pause: no crossing until it falls and rises again.
    FeedLevels(scope, 30s, 31s, 100ms, [](microseconds) { return std::uint8_t{200}; });
    EXPECT_TRUE(scope.Armed());
    FeedLevels(scope, 32s, 33s, 1s, [](microseconds t) { return t < 33s ? std::uint8_t{0} : std::uint8_t{200}; });
    EXPECT_EQ(scope.EventTime(), 33s);

    // Frozen by hand while armed at a low level: the first level after the
    // pause is no crossing, whatever it is.
    Scope paused(1000);
    paused.SetTrigger(TriggerMode::CrossingUp, 100);
    FeedLevels(paused, 0s, 1s, 1s, [](microseconds) { return std::uint8_t{0}; });
    paused.Freeze();
    paused.Run();
    FeedLevels(paused, 5s, 6s, 1s, [](microseconds) { return std::uint8_t{200}; });
    EXPECT_TRUE(paused.Armed());
}

TEST(AnalyzerScope, ExportHoldsWhatThePlotShows)
{
    Scope running(16);
    running.SetChannels({3, 1});
    Feed(running,
         {{1'500'000us, {1, 2, 3}}, {1'522'727us, {4, 5}}, {1'545'454us, {7, 8, 9}}, {1'546'000us, {1}, 0x17}});
    EXPECT_EQ(running.ExportCsv(),
              "time,ch3,ch1\n"
              "0.000000,3,1\n"
              "0.022727,,4\n"
              "0.045454,9,7\n");

    Scope empty(16);
    EXPECT_EQ(empty.ExportCsv(), "time,ch1\n");

    // Triggered: times from the event, negative before it.
    Scope triggered(16);
    triggered.SetWindow(ScopeWindow::Seconds10);
    triggered.SetTrigger(TriggerMode::CrossingDown, 10);
    // 2.5 s before the event: out of the plot; 8 s after it: the window's end.
    Feed(triggered, {{500ms, {50}}, {2'900ms, {40}}, {3'000ms, {5}}, {11'000ms, {6}}, {12'000ms, {7}}});
    EXPECT_EQ(triggered.ExportCsv(),
              "time,ch1\n"
              "-0.100000,40\n"
              "0.000000,5\n"
              "8.000000,6\n");
}

} // namespace
