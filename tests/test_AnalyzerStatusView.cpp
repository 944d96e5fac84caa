// The line status's lines from the line figures, and its histogram's bars.
#include "analyzer/window/AnalyzerPaint.h"
#include "analyzer/window/StatusView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

// Looks a line up by its title, so a check does not depend on the line's place. A missing title
// gives a text naming it, which then shows in the failed comparison.
std::string TextOf(const std::vector<StatusLine>& lines, const char* title)
{
    for (const auto& l : lines)
        if (l.title == title)
            return l.text;
    return "(no line " + std::string(title) + ")";
}

// Feeds one frame whose slots are all 0: the figures are checked for counts and times, not for
// levels. Times must be passed in rising order, as the intervals come from successive calls.
void Frame(LineFigures& f, microseconds t, std::size_t slots, std::uint8_t startCode = 0, std::uint8_t status = 0)
{
    const std::vector<std::uint8_t> levels(slots, 0);
    f.Feed(DmxFrame{t, status, startCode, levels, {}});
}

TEST(StatusView, LinesOfALiveLine)
{
    LineFigures f;
    // Frame 44 comes at 998.8 ms, so the three frames below add intervals of 11.2, 10 and 10 ms to
    // the 43 of 22.7 ms. These are the 3 and 43 of the histogram, and the 10.0 ms minimum.
    for (int i = 1; i <= 44; ++i)
        Frame(f, i * 22'700us, i % 2 ? 512 : 24);
    Frame(f, 1'010'000us, 3, 0xCC);
    Frame(f, 1'020'000us, 3, 0x17);
    Frame(f, 1'030'000us, 0, 0, 0x02); // a receive error
    // Frame 1, at 22.7 ms, is more than a second old at 1040 ms and drops out of the rate; frame
    // 2, at 45.4 ms, still counts.
    const auto lines = StatusLines(SnapshotOf(f, 1'040'000us));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].title, "Frames per second");
    // The second up to 1040 ms: frames 2..44 of levels, then three more.
    EXPECT_EQ(TextOf(lines, "Frames per second"), "46");
    // The 0 is the errored frame, which has no slots. Its start code is not counted below, where
    // 00 stays at 44.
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
    // Takes the last line, which is the line state as long as the snapshot has no senders. It
    // captures the figures by reference, so each call sees the frames fed up to then.
    const auto state = [&](microseconds now) { return StatusLines(SnapshotOf(f, now)).back(); };
    EXPECT_EQ(state(500ms).text, "waiting for DMX");
    // Silence is counted from time 0 when no frame has come yet. At 500 ms that is still plain
    // waiting, at 1500 ms a warning.
    EXPECT_EQ(state(1500ms).text, "No DMX for 1.5 s");
    EXPECT_EQ(state(1500ms).kind, StatusKind::Warning);
    Frame(f, 2000ms, 512);
    EXPECT_EQ(state(2100ms).text, "DMX back after 2.0 s");
    EXPECT_EQ(state(2100ms).kind, StatusKind::Recovered);
    // The wait before the first frame counts as a gap too: 2000 ms from time 0.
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

// A canvas that takes every character as 5.5 pixels wide (a little wider
// than the window's 8-point font on average) and keeps the texts drawn in
// their rectangles.
class TextCanvas : public TCanvas {
public:
    struct Drawn {
        TRect rect;
        std::string text;
    };
    std::vector<Drawn> texts;

    // Rounds up, so that a text is never taken as narrower than it is: 3 characters give (33 + 1)
    // / 2 = 17 pixels, not 16. Characters are counted after the conversion from UTF-8, so the dash
    // in a slot range counts once and not as its three bytes.
    static int Width(const std::string& text) { return (11 * static_cast<int>(Utf8ToUi(text).Length()) + 1) / 2; }
    // Far larger than the box, so that no text can be left out for lying outside the clip.
    TRect ClipRect() const override { return {0, 0, 4000, 4000}; }
    void FillRect(const TRect&, TColor) override {}
    void FrameRect(const TRect&, TColor) override {}
    void TextRect(const TRect& r, const UnicodeString& text, TColor, TAlignment) override
    {
        // Keeps the whole text even where it is wider than its rectangle; the test compares the
        // two afterwards.
        texts.push_back({r, UiToUtf8(text)});
    }
    void Polyline(std::span<const TPoint>, TColor) override {}
    // The same measure as the test's own check, so the rows are laid out and judged by one width.
    TSize TextExtent(const UnicodeString& text) override { return {Width(UiToUtf8(text)), 13}; }
};

TEST(StatusView, EveryTextOfTheBoxIsPaintedWhole)
{
    // The box is 400 pixels wide in the window.
    constexpr int BoxWidth = 400;
    // All 440 intervals fall in one bin, which gives the shortest histogram text; the unsteady
    // figures below give the longest.
    IntervalFigures steady{440, 22'700us, 22'700us, 22'800us, 23'000us, {}};
    steady.histogram[2] = 440;
    IntervalFigures unsteady{4660, 1'000us, 24'000us, 900'000us, 1'900'000us, {}};
    for (std::size_t bin = 0; bin < IntervalBins; ++bin)
        unsteady.histogram[bin] = 1000 + 111 * bin; // every bin, four digits each
    struct Row {
        const char* name;
        LineSnapshot line;
    };
    // The second sender has no name, so its longer id is shown instead, and it is both lost and
    // ignored: a long entry to fit on a row.
    const std::vector<SenderFigures> senders = {
        {{"Main desk", "cid-a", 100}, 4400, 3, false, false, 120, 0, 44},
        {{"", "192.168.100.200 port 3", -1}, 4400, 0, true, false, 0, 4400, 44},
    };
    const Row rows[] = {
        {"a steady line", {44, SlotRange{512, 512}, {{0x00, 4400}}, 0, steady, 23'000us, "", std::nullopt}},
        {"a line with every interval",
         {41, SlotRange{24, 512}, {{0x00, 4600}, {0x17, 3}, {0xCC, 12}, {0xCF, 1}}, 12, unsteady, 1'900'000us, "",
          std::nullopt}},
        {"a stopped line",
         {0, SlotRange{512, 512}, {{0x00, 9999}}, 0, unsteady, 123'400'000us, "No DMX for 123.4 s", std::nullopt}},
        {"a network universe's senders",
         {44, SlotRange{512, 512}, {{0x00, 4400}}, 0, steady, 23'000us, "", senders}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::vector<StatusLine> lines = StatusLines(r.line);
        TextCanvas canvas;
        PaintStatus(canvas, BoxWidth, lines, r.line.intervals);
        std::string painted;
        for (const auto& drawn : canvas.texts) {
            // Two separate limits: the text must fit its own rectangle, and the rectangle must end
            // inside the box.
            EXPECT_LE(TextCanvas::Width(drawn.text), drawn.rect.Width) << "cut off: " << drawn.text;
            EXPECT_LE(drawn.rect.Left + drawn.rect.Width, BoxWidth) << drawn.text;
            // The space keeps the end of one text and the start of the next from joining into a
            // word that was not painted.
            painted += drawn.text + " ";
        }
        // Every line's title and every entry of its text is there.
        for (const StatusLine& line : lines) {
            EXPECT_NE(painted.find(line.title), std::string::npos) << line.title;
            std::size_t from = 0;
            // Entries are looked up one by one because a text may be spread over several rows. The
            // comma is left out of the entry: for "aa: 1, bb: 2" it is found at 5, the entry is
            // "aa: 1" and the next starts at 7. The last entry has no comma and ends the loop.
            while (from < line.text.size()) {
                const std::size_t comma = line.text.find(", ", from);
                const std::string entry =
                    line.text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
                EXPECT_NE(painted.find(entry), std::string::npos) << line.title << ": " << entry;
                from = comma == std::string::npos ? line.text.size() : comma + 2;
            }
        }
    }
}

// A network universe's senders: a line of their own below the line state,
// each sender with its rate and what of it was not shown.
TEST(StatusView, SendersOfANetworkUniverse)
{
    // An entry is the name, or the id where the name is empty, then the priority in brackets
    // unless it is -1, then the rate. Notes follow after semicolons, and only for counts above
    // zero or a sender that has ended.
    const struct {
        const char* what;
        std::vector<SenderFigures> senders;
        const char* text;
    } cases[] = {
        {"none heard yet", {}, "none yet"},
        {"an sACN sender", {{{"Desk A", "cid", 100}, 4400, 0, false, false, 0, 0, 44}}, "Desk A (100): 44 frames/s"},
        {"its preview packets and sequence errors",
         {{{"Desk A", "cid", 100}, 4400, 1, false, false, 12, 0, 44}},
         "Desk A (100): 44 frames/s; 1 sequence error; 12 preview packets"},
        {"a third Art-Net sender ignored, two merged",
         {{{"", "10.0.0.1 port 0", -1}, 40, 0, false, false, 0, 0, 40},
          {{"", "10.0.0.2 port 0", -1}, 40, 0, false, false, 0, 0, 40},
          {{"", "10.0.0.3 port 0", -1}, 0, 0, false, false, 0, 80, 0}},
         "10.0.0.1 port 0: 40 frames/s, 10.0.0.2 port 0: 40 frames/s, 10.0.0.3 port 0: 0 frames/s; 80 ignored frames"},
        {"ended senders", {{{"A", "a", 100}, 1, 0, true, false}, {{"B", "b", 90}, 1, 0, false, true}},
         "A (100): 0 frames/s; lost, B (90): 0 frames/s; terminated"},
    };
    for (const auto& c : cases) {
        LineSnapshot line;
        line.senders = c.senders;
        const auto lines = StatusLines(line);
        // An empty list still gives the line, with "none yet"; only a snapshot without any list
        // leaves it out.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(SendersLine + 1)) << c.what;
        EXPECT_EQ(lines[SendersLine].title, "Senders") << c.what;
        EXPECT_EQ(lines[SendersLine].text, c.text) << c.what;
        EXPECT_EQ(lines[LineStateLine].title, "Line") << c.what;
    }
    // The USB line has no senders, and no line for them.
    EXPECT_EQ(StatusLines(LineSnapshot{}).size(), static_cast<std::size_t>(SendersLine));
}

TEST(StatusView, LinesStackWithTheHistogramTaller)
{
    EXPECT_EQ(StatusLineRect(0, 200), (TRect{0, 0, 200, 17}));
    // The histogram line is the sixth, so it starts at 5 * 17 = 85. Every line after it is pushed
    // down by this height instead of by one row.
    const int histogramHeight = HistogramTextRows * 17 + HistogramBarsHeight;
    EXPECT_EQ(StatusLineRect(HistogramLine, 200), (TRect{0, 85, 200, histogramHeight}));
    EXPECT_EQ(StatusLineRect(HistogramLine + 1, 200).Top, 85 + histogramHeight);
    // The text's first row beside the title, the others below it over the
    // width, then the bars.
    EXPECT_EQ(StatusTextRect(0, 0, 200), (TRect{StatusTitleWidth, 0, 200 - StatusTitleWidth - 4, 17}));
    // The second row starts one row below the line's top, 85 + 17 = 102. It has no title beside
    // it, so it spans the width less 4 pixels at each side.
    EXPECT_EQ(StatusTextRect(HistogramLine, 1, 200), (TRect{4, 102, 192, 17}));
    const TRect area = HistogramArea(200);
    const TRect line = StatusLineRect(HistogramLine, 200);
    EXPECT_GE(area.Top, StatusTextRect(HistogramLine, HistogramTextRows - 1, 200).Top + StatusRowHeight);
    EXPECT_LE(area.Top + area.Height, line.Top + line.Height);
    // The senders' rows below the line state's, inside the window's box of
    // 320 pixels.
    const TRect senders = StatusLineRect(SendersLine, 200);
    EXPECT_EQ(senders.Top, StatusLineRect(LineStateLine, 200).Top + StatusRowHeight);
    EXPECT_EQ(senders.Height, SendersTextRows * StatusRowHeight);
    EXPECT_EQ(StatusTextRect(SendersLine, SendersTextRows - 1, 200).Top, senders.Top + 2 * StatusRowHeight);
    EXPECT_LE(senders.Top + senders.Height, 320);
}

TEST(StatusView, TextRowsBreakAfterACommaWhereTheNextEntryWouldNotFit)
{
    // Makes the widths in the table plain character counts.
    const auto extent = [](const std::string& text) { return static_cast<int>(text.size()); }; // a pixel a byte
    struct Row {
        const char* text;
        int firstWidth, width;
        std::vector<std::string> rows;
    };
    // A row keeps its comma but not the space after it, and the first row has its own width
    // because the title stands beside it. In the fifth case "aa: 1," fills its 6 exactly and "bb:
    // 2, cc: 3," its 13. An empty text still gives one empty row.
    const Row rows[] = {
        {"", 10, 20, {""}},
        {"none yet", 10, 20, {"none yet"}},
        {"aa: 1, bb: 2", 12, 20, {"aa: 1, bb: 2"}}, // exactly as wide as its row
        {"aa: 1, bb: 2", 11, 20, {"aa: 1,", "bb: 2"}},
        {"aa: 1, bb: 2, cc: 3, dd: 4", 6, 13, {"aa: 1,", "bb: 2, cc: 3,", "dd: 4"}},
        {"a-very-long-entry: 1, b: 2", 5, 8, {"a-very-long-entry: 1,", "b: 2"}}, // kept whole on its row
    };
    for (const Row& r : rows)
        EXPECT_EQ(TextRows(r.text, r.firstWidth, r.width, extent), r.rows) << r.text;
}

TEST(StatusView, HistogramBarsScaleToTheFullestBin)
{
    // Bin 2 starts at 10 + 2 * 10 = 30; its bar leaves a pixel free on each side, so it is at 31
    // and 8 wide.
    const TRect area{10, 100, 90, 40}; // 10 px a bin
    std::array<std::size_t, IntervalBins> bins{};
    bins[2] = 400;
    bins[3] = 100;
    bins[8] = 1; // one long gap still shows
    const auto bars = HistogramBars(bins, area);
    ASSERT_EQ(bars.size(), IntervalBins);
    EXPECT_EQ(bars[2], (TRect{31, 100, 8, 40}));
    // A quarter of the fullest bin is 40 * 100 / 400 = 10 pixels high. Bars stand on the area's
    // bottom edge at 140, so the top is 130.
    EXPECT_EQ(bars[3], (TRect{41, 130, 8, 10}));
    // To scale this would be a tenth of a pixel; a bin that is not empty gets at least one.
    EXPECT_EQ(bars[8].Height, 1);
    EXPECT_EQ(bars[0].Height, 0);
    EXPECT_EQ(bars[0].Top, 140);
    // With every bin empty there is no fullest one to scale by, and all bars must come out flat.
    for (const TRect& b : HistogramBars({}, area))
        EXPECT_EQ(b.Height, 0);
}

} // namespace
