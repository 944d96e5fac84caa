// The scope's plot: its span, where samples land, the channel lines, the axes.
#include "analyzer/window/ScopeView.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

// Channels 2 and 3 are left absent. By default only the first channel has a slot, so a test about
// time alone passes just a time and a level.
ScopeSample Sample(microseconds t, std::uint8_t v0, bool hasFirst = true, std::uint8_t v1 = 0, bool hasSecond = false)
{
    ScopeSample s;
    s.time = t;
    s.values = {v0, v1, 0, 0};
    // Bit i says whether the frame had a slot for channel i: both present gives 3, the second
    // alone 2. A level of 0 with its bit set is a real level, not a gap.
    s.present = static_cast<std::uint8_t>((hasFirst ? 1 : 0) | (hasSecond ? 2 : 0));
    return s;
}

TEST(ScopeView, SpanEndsAtTheNewestSampleOrFollowsTheTrigger)
{
    // The newest sample is at 25 s, so the 10 s window starts at 15 s and the 60 s one at -35 s:
    // the start is not held at zero.
    const std::vector<ScopeSample> samples{Sample(20s, 0), Sample(25s, 0)};
    EXPECT_EQ(SpanOf(samples, ScopeWindow::Seconds10, std::nullopt).start, 15s);
    EXPECT_EQ(SpanOf(samples, ScopeWindow::Seconds60, std::nullopt).start, -35s);
    EXPECT_EQ(SpanOf(samples, ScopeWindow::Seconds60, std::nullopt).length, 60s);
    EXPECT_EQ(SpanOf(samples, ScopeWindow::Seconds10, 21s).start, 19s) << "2 s before the event";
    EXPECT_EQ(SpanOf({}, ScopeWindow::Seconds10, std::nullopt).start, 0s);
}

TEST(ScopeView, SamplePointsInThePlot)
{
    // Pixel rows count downwards, so a level is taken from the bottom row: 128 lands at 10 + 255 -
    // 128 = 137. A time of 15 s is halfway through the span, at 40 + 50 = 90.
    const TRect plot{40, 10, 101, 256}; // 100 px of time, 255 of level
    const PlotSpan span{10s, 10s};
    const struct {
        microseconds t;
        int value;
        TPoint at;
    } cases[] = {
        {10s, 255, {40, 10}},  {20s, 0, {140, 265}},
        {15s, 128, {90, 137}}, {5s, 0, {40, 265}}, // before the span: at its left edge
        {30s, 0, {140, 265}}, // after it: at its right edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(SamplePoint(c.t, static_cast<std::uint8_t>(c.value), plot, span), c.at)
            << c.t.count() << " " << c.value;
}

TEST(ScopeView, ChannelLinesBreakWhereTheSlotWasMissingAndSkipRepeats)
{
    // One pixel a second, so the samples at 3 s and 3 s + 1 us share column 3.
    const TRect plot{0, 0, 11, 256};
    const PlotSpan span{0s, 10s};
    const std::vector<ScopeSample> samples{Sample(0s, 10, true, 5, true), Sample(1s, 10, true, 5, true),
                                           Sample(2s, 20, false, 5, true), Sample(3s, 30, true, 5, true),
                                           Sample(3s + 1us, 30, true, 6, true)};
    const auto first = ChannelLines(samples, 0, plot, span);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], (std::vector<TPoint>{{0, 245}, {1, 245}}));
    EXPECT_EQ(first[1], (std::vector<TPoint>{{3, 225}})) << "the same point twice is drawn once";
    const auto second = ChannelLines(samples, 1, plot, span);
    ASSERT_EQ(second.size(), 1u);
    // The last two points share a column but not a level (5, then 6), so neither is skipped as a
    // repeat.
    EXPECT_EQ(second[0].size(), 5u);
    EXPECT_TRUE(ChannelLines(samples, 2, plot, span).empty());
}

TEST(ScopeView, TimeMarksCountBackFromTheEndOrFromTheEvent)
{
    // The 101 pixels give 100 steps. Labels are whole seconds relative to the span's end, or to
    // the event when there is one.
    const TRect plot{0, 0, 101, 100};
    const auto labels = [](const std::vector<AxisMark>& marks) {
        std::string text;
        for (const auto& m : marks)
            text += m.label + "@" + std::to_string(m.at) + " ";
        return text;
    };
    EXPECT_EQ(labels(TimeMarks(plot, {5s, 10s}, std::nullopt)),
              "-10@0 -9@10 -8@20 -7@30 -6@40 -5@50 -4@60 -3@70 -2@80 -1@90 0@100 ");
    // The longer span is marked every 10 s, and positions are cut down to whole pixels: 10 of 60 s
    // is 16.67, drawn at 16.
    EXPECT_EQ(labels(TimeMarks(plot, {0s, 60s}, std::nullopt)), "-60@0 -50@16 -40@33 -30@50 -20@66 -10@83 0@100 ");
    // Event at 12.5 s: the span starts 2 s before it.
    EXPECT_EQ(labels(TimeMarks(plot, {10'500ms, 10s}, 12'500ms)),
              "-2@0 -1@10 0@20 1@30 2@40 3@50 4@60 5@70 6@80 7@90 8@100 ");
    // A span that does not start on a whole second from the end's count.
    EXPECT_EQ(labels(TimeMarks(plot, {500ms, 10s}, std::nullopt)).substr(0, 12), "-10@0 -9@10 ");
}

TEST(ScopeView, LevelMarks)
{
    // Level 0 sits on the plot's last row, 20 + 256 - 1 = 275, and 255 on its first.
    const auto marks = LevelMarks({0, 20, 50, 256});
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_EQ(marks.front().label, "0");
    EXPECT_EQ(marks.front().at, 275);
    EXPECT_EQ(marks.back().label, "255");
    EXPECT_EQ(marks.back().at, 20);
}

} // namespace
