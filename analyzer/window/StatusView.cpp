/*
 * Turns a LineSnapshot into titled text lines and computes where the box draws them. StatusLines
 * builds the lines in a fixed order, and the layout functions find the taller ones by their index
 * in it, so order and index constants must change together. TextRows breaks long texts at the
 * separators that the text functions put between entries, and HistogramBars scales the interval
 * counts into the area that HistogramArea reserves. Nothing is kept between calls.
 */
#include "analyzer/window/StatusView.h"

#include "line/TimeText.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

std::string StartCodesText(const std::vector<std::pair<std::uint8_t, std::uint64_t>>& startCodes)
{
    if (startCodes.empty())
        return "none";
    std::string text;
    for (const auto& [code, count] : startCodes) {
        // The longest entry is 26 characters: a two-character separator, two hex digits, ": " and
        // a 20-digit count.
        char entry[40];
        std::snprintf(entry, sizeof entry, "%s%02X: %llu", text.empty() ? "" : ", ", code,
                      static_cast<unsigned long long>(count));
        text += entry;
    }
    return text;
}

std::string IntervalText(const std::optional<IntervalFigures>& intervals)
{
    if (!intervals)
        return "none yet";
    return "min " + TenthsOfMillisecond(intervals->minimum) + ", median " + TenthsOfMillisecond(intervals->median) +
        ", 99% " + TenthsOfMillisecond(intervals->p99) + ", max " + TenthsOfMillisecond(intervals->maximum) + " ms";
}

namespace {

std::string SlotsText(const std::optional<SlotRange>& slots)
{
    if (!slots)
        return "none";
    // A steady frame size shows as one number, a varying one as a range, such as 24 to 512.
    if (slots->minimum == slots->maximum)
        return std::to_string(slots->minimum);
    return std::to_string(slots->minimum) + "\u2013" + std::to_string(slots->maximum);
}

// The bins that have intervals: "22-24 ms: 440, 24-26 ms: 2".
std::string HistogramText(const std::optional<IntervalFigures>& intervals)
{
    if (!intervals)
        return "none yet";
    std::string text;
    for (std::size_t bin = 0; bin < IntervalBins; ++bin) {
        if (intervals->histogram[bin] == 0)
            continue;
        text += (text.empty() ? "" : ", ") + std::string(IntervalBinLabel(bin)) +
            " ms: " + std::to_string(intervals->histogram[bin]);
    }
    return text;
}

StatusLine LineState(const LineSnapshot& line)
{
    // This prefix alone tells a warning from a recovery, so it must be tested before the check for
    // any text, which would show "No DMX" as recovered. A change to the wording where the state is
    // made has to be matched here.
    if (line.state.starts_with("No DMX"))
        return {LineTitle, line.state, StatusKind::Warning};
    if (!line.state.empty())
        return {LineTitle, line.state, StatusKind::Recovered};
    // With no state text, the frame rate decides between the two plain messages.
    return {LineTitle, line.framesPerSecond > 0 ? "receiving" : "waiting for DMX", StatusKind::Plain};
}

} // namespace

std::vector<StatusLine> StatusLines(const LineSnapshot& line)
{
    // HistogramLine (5) and LineStateLine (7) are positions in this list; an entry inserted before
    // them shifts both.
    std::vector<StatusLine> lines = {
        {FramesPerSecondTitle, std::to_string(line.framesPerSecond)},
        {SlotsTitle, SlotsText(line.slots)},
        {StartCodesTitle, StartCodesText(line.startCodes)},
        {ReceiveErrorsTitle, std::to_string(line.receiveErrors)},
        {FrameIntervalTitle, IntervalText(line.intervals)},
        {HistogramTitle, HistogramText(line.intervals)},
        {LongestGapTitle, TenthsOfMillisecond(line.longestGap) + " ms"},
        LineState(line),
    };
    // Appended last, at SendersLine (8), so its absence moves no other line.
    if (line.senders)
        lines.push_back({SendersTitle, SendersText(*line.senders)});
    return lines;
}

std::string SendersText(const std::vector<SenderFigures>& senders)
{
    if (senders.empty())
        return "none yet";
    // A sender's counts are joined by "; ": ", " parts the senders, where
    // the rows break.
    const auto counted = [](std::uint64_t n, const char* what) {
        return "; " + std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    std::string text;
    for (const SenderFigures& s : senders) {
        if (!text.empty())
            text += ", ";
        text += s.origin.name.empty() ? s.origin.id : s.origin.name;
        // A negative priority means there is none to show; 0 is shown.
        if (s.origin.priority >= 0)
            text += " (" + std::to_string(s.origin.priority) + ")";
        text += ": " + std::to_string(s.framesPerSecond) + " frames/s";
        if (s.sequenceErrors > 0)
            text += counted(s.sequenceErrors, "sequence error");
        if (s.previewPackets > 0)
            text += counted(s.previewPackets, "preview packet");
        if (s.ignoredFrames > 0)
            text += counted(s.ignoredFrames, "ignored frame");
        // A sender that is both terminated and lost is reported as terminated only.
        if (s.terminated)
            text += "; terminated";
        else if (s.lost)
            text += "; lost";
    }
    return text;
}

namespace {

// What the histogram's line takes beyond one ordinary row: 2 * 17 + 48 = 82 pixels.
constexpr int HistogramExtra = (HistogramTextRows - 1) * StatusRowHeight + HistogramBarsHeight;

} // namespace

int StatusTextRows(int line)
{
    return line == HistogramLine ? HistogramTextRows : line == SendersLine ? SendersTextRows : 1;
}

TRect StatusLineRect(int line, int width)
{
    // The senders' line is the last: no line below it moves.
    const int top = line * StatusRowHeight + (line > HistogramLine ? HistogramExtra : 0);
    const int height = line == HistogramLine ? StatusRowHeight + HistogramExtra : StatusTextRows(line) * StatusRowHeight;
    return {0, top, width, height};
}

TRect StatusTextRect(int line, int row, int width)
{
    const int top = StatusLineRect(line, width).Top + row * StatusRowHeight;
    // The first row shares its height with the title and starts to its right; later rows start at
    // 4. A box narrower than the title gives width 0, not a negative one.
    if (row == 0)
        return {StatusTitleWidth, top, std::max(width - StatusTitleWidth - 4, 0), StatusRowHeight};
    return {4, top, std::max(width - 8, 0), StatusRowHeight};
}

// Fills rows greedily: each entry joins the current row while the joined text still fits,
// otherwise the row is closed and the entry starts the next one. Rows are measured whole, so the
// spaces between entries count too. An empty text gives one empty row.
std::vector<std::string> TextRows(const std::string& text, int firstWidth, int width,
                                  const std::function<int(const std::string&)>& extent)
{
    std::vector<std::string> rows;
    std::string row;
    std::size_t from = 0;
    while (from <= text.size()) {
        // ", " or "; ", whichever comes first.
        const std::size_t comma = text.find(", ", from);
        // npos is the largest size_t, so the minimum is the nearer separator, or npos when neither
        // is left.
        const std::size_t at = std::min(comma, text.find("; ", from));
        const std::size_t end = at == std::string::npos ? text.size() : at;
        // An entry keeps its comma or semicolon at the end of its row.
        const std::string entry = text.substr(from, end - from) + (at == std::string::npos ? "" : text.substr(at, 1));
        const std::string joined = row.empty() ? entry : row + " " + entry;
        // An empty row takes its entry unmeasured, which is how an overwide entry gets a row of
        // its own. While no row has been closed, the first one is being filled and the narrower
        // limit beside the title applies.
        if (!row.empty() && extent(joined) > (rows.empty() ? firstWidth : width)) {
            rows.push_back(row);
            row = entry;
        } else {
            row = joined;
        }
        if (at == std::string::npos)
            break;
        // Both separators are two characters long; the space dropped here is put back when entries
        // are joined.
        from = at + 2;
    }
    rows.push_back(row);
    return rows;
}

TRect HistogramArea(int width)
{
    const TRect line = StatusLineRect(HistogramLine, width);
    // Below the three text rows: 85 + 51 = 136. The 44 pixels of height leave 4 free above the
    // next line.
    return {StatusTitleWidth, line.Top + HistogramTextRows * StatusRowHeight, std::max(width - StatusTitleWidth - 4, 0),
            HistogramBarsHeight - 4};
}

std::vector<TRect> HistogramBars(const std::array<std::size_t, IntervalBins>& bins, TRect area)
{
    std::vector<TRect> bars;
    const std::size_t fullest = *std::max_element(bins.begin(), bins.end());
    // Whole pixels only, so a remainder of the width stays empty at the right: 275 pixels over
    // nine bins give slots of 30 and leave 5.
    const int slot = area.Width / static_cast<int>(IntervalBins);
    for (std::size_t i = 0; i < IntervalBins; ++i) {
        int height = 0;
        // The test on the fullest bin prevents a division by zero before any interval is counted.
        // In a 44-pixel area, 2 against 440 works out as 0 and is raised to 1, so a rare interval
        // stays visible.
        if (fullest > 0 && bins[i] > 0)
            height = std::max(
                1, static_cast<int>(static_cast<long long>(bins[i]) * area.Height / static_cast<long long>(fullest)));
        const int left = area.Left + static_cast<int>(i) * slot;
        // Each bar stands one pixel in from its slot's left edge and two narrower than it, which
        // keeps neighbours apart.
        bars.push_back({left + 1, area.Top + area.Height - height, std::max(slot - 2, 1), height});
    }
    return bars;
}
