// The line status's lines from the line figures, and its histogram's bars.
#include "analyzer/window/StatusView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

std::string TextOf(const std::vector<StatusLine>& lines, const char* title)
{
    for (const auto& l : lines)
        if (l.title == title)
            return l.text;
    return "(no line " + std::string(title) + ")";
}

void Frame(LineFigures& f, microseconds t, std::size_t slots, std::uint8_t startCode = 0, std::uint8_t status = 0)
{
    const std::vector<std::uint8_t> levels(slots, 0);
    f.Feed(t, ReceivedDmx{status, startCode, levels});
}

TEST(StatusView, LinesOfALiveLine)
{
    LineFigures f;
    for (int i = 1; i <= 44; ++i)
        Frame(f, i * 22'700us, i % 2 ? 512 : 24);
    Frame(f, 1'010'000us, 3, 0xCC);
    Frame(f, 1'020'000us, 3, 0x17);
    Frame(f, 1'030'000us, 0, 0, 0x02); // a receive error
    const auto lines = StatusLines(SnapshotOf(f, 1'040'000us));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].title, "Frames per second");
    // The second up to 1040 ms: frames 2..44 of levels, then three more.
    EXPECT_EQ(TextOf(lines, "Frames per second"), "46");
    EXPECT_EQ(TextOf(lines, "Slots"), "0\u2013512");
    EXPECT_EQ(TextOf(lines, "Start codes"), "00: 44, 17: 1, CC: 1");
    EXPECT_EQ(TextOf(lines, "Receive errors"), "1");
    EXPECT_EQ(TextOf(lines, "Frame interval"), "min 10.0, median 22.7, 99% 22.7, max 22.7 ms");
    EXPECT_EQ(TextOf(lines, "Interval histogram"), "<20 ms: 3, 22-24 ms: 43");
    EXPECT_EQ(TextOf(lines, "Longest gap"), "22.7 ms");
    EXPECT_EQ(TextOf(lines, "Line"), "receiving");
    EXPECT_EQ(lines[7].kind, StatusKind::Plain);
}

TEST(StatusView, TheLineStateAndItsColourKind)
{
    LineFigures f;
    const auto state = [&](microseconds now) { return StatusLines(SnapshotOf(f, now)).back(); };
    EXPECT_EQ(state(500ms).text, "waiting for DMX");
    EXPECT_EQ(state(1500ms).text, "No DMX for 1.5 s");
    EXPECT_EQ(state(1500ms).kind, StatusKind::Warning);
    Frame(f, 2000ms, 512);
    EXPECT_EQ(state(2100ms).text, "DMX back after 2.0 s");
    EXPECT_EQ(state(2100ms).kind, StatusKind::Recovered);
    EXPECT_EQ(TextOf(StatusLines(SnapshotOf(f, 2100ms)), "Longest gap"), "2000.0 ms");
}

TEST(StatusView, EmptyFigures)
{
    const auto lines = StatusLines(SnapshotOf(LineFigures{}, 100ms));
    EXPECT_EQ(TextOf(lines, "Frames per second"), "0");
    EXPECT_EQ(TextOf(lines, "Slots"), "none");
    EXPECT_EQ(TextOf(lines, "Start codes"), "none");
    EXPECT_EQ(TextOf(lines, "Frame interval"), "none yet");
    EXPECT_EQ(TextOf(lines, "Interval histogram"), "none yet");
}

TEST(StatusView, LinesStackWithTheHistogramTaller)
{
    EXPECT_EQ(StatusLineRect(0, 200), (TRect{0, 0, 200, 17}));
    EXPECT_EQ(StatusLineRect(HistogramLine, 200), (TRect{0, 85, 200, 17 + HistogramBarsHeight}));
    EXPECT_EQ(StatusLineRect(HistogramLine + 1, 200).Top, 102 + HistogramBarsHeight);
    const TRect area = HistogramArea(200);
    const TRect line = StatusLineRect(HistogramLine, 200);
    EXPECT_GE(area.Top, line.Top + StatusRowHeight);
    EXPECT_LE(area.Top + area.Height, line.Top + line.Height);
}

TEST(StatusView, HistogramBarsScaleToTheFullestBin)
{
    const TRect area{10, 100, 90, 40}; // 10 px a bin
    std::array<std::size_t, IntervalBins> bins{};
    bins[2] = 400;
    bins[3] = 100;
    bins[8] = 1; // one long gap still shows
    const auto bars = HistogramBars(bins, area);
    ASSERT_EQ(bars.size(), IntervalBins);
    EXPECT_EQ(bars[2], (TRect{31, 100, 8, 40}));
    EXPECT_EQ(bars[3], (TRect{41, 130, 8, 10}));
    EXPECT_EQ(bars[8].Height, 1);
    EXPECT_EQ(bars[0].Height, 0);
    EXPECT_EQ(bars[0].Top, 140);
    for (const TRect& b : HistogramBars({}, area))
        EXPECT_EQ(b.Height, 0);
}

} // namespace
