// The line status without a window: the lines the "Line status" box shows
// of a LineSnapshot, each a title and its text, with the histogram of frame
// intervals as bars.
#pragma once

#include "analyzer/LineSnapshot.h"
#include "vcl/Canvas.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class StatusKind { Plain, Warning, Recovered };

struct StatusLine {
    std::string title;
    std::string text;
    StatusKind kind = StatusKind::Plain;
};

// The titles, in their order.
inline constexpr const char* FramesPerSecondTitle = "Frames per second";
inline constexpr const char* SlotsTitle = "Slots";
inline constexpr const char* StartCodesTitle = "Start codes";
inline constexpr const char* ReceiveErrorsTitle = "Receive errors";
inline constexpr const char* FrameIntervalTitle = "Frame interval";
inline constexpr const char* HistogramTitle = "Interval histogram";
inline constexpr const char* LongestGapTitle = "Longest gap";
inline constexpr const char* LineTitle = "Line";
inline constexpr const char* SendersTitle = "Senders"; // a network universe's only
// After them, only while the source has a notice (a shared network port).
inline constexpr const char* SourceNoticeTitle = "Source";
// Which of the lines holds the histogram's bars below its text.
inline constexpr int HistogramLine = 5;
// Which holds the line's state, or a message in its place.
inline constexpr int LineStateLine = 7;
// Which lists a network universe's senders, on rows below its title's.
inline constexpr int SendersLine = 8;

std::vector<StatusLine> StatusLines(const LineSnapshot& line);

// Each sender with its frames a second and what of it was not shown, where
// there was any: "Desk A (100): 44 frames/s; 12 preview packets, 10.0.0.9
// port 1: 40 frames/s; 80 ignored frames; lost"; "none yet".
std::string SendersText(const std::vector<SenderFigures>& senders);

// "00: 1234, CC: 12", "none".
std::string StartCodesText(const std::vector<std::pair<std::uint8_t, std::uint64_t>>& startCodes);
// "min 22.7, median 22.8, 99% 23.1, max 40.0 ms", "none yet".
std::string IntervalText(const std::optional<IntervalFigures>& intervals);

// The box's layout: one row per line, the histogram's taller: its text has
// rows below its title's (all nine bins with their counts do not fit on one),
// then its bars; the senders' text has rows below its title's too.
constexpr int StatusRowHeight = 17;
constexpr int HistogramTextRows = 3;
constexpr int HistogramBarsHeight = 48;
constexpr int SendersTextRows = 3;
constexpr int StatusTitleWidth = 124; // "Interval histogram" with room to spare
TRect StatusLineRect(int line, int width);
// The rows of text a line has.
int StatusTextRows(int line);
// Where the rows of a line's text go: the first beside the title, the others
// (the histogram's, the senders') below it over the box's width.
TRect StatusTextRect(int line, int row, int width);
// A line's text cut into rows at its ", " and "; " separators, each row as wide as
// `extent` measures it at most (the first row `firstWidth`, the others
// `width`); an entry wider than its row keeps a row of its own.
std::vector<std::string> TextRows(const std::string& text, int firstWidth, int width,
                                  const std::function<int(const std::string&)>& extent);
// The bars' area inside the histogram line's rectangle.
TRect HistogramArea(int width);
// One bar per interval bin side by side, each as high as its count against
// the fullest bin (at least a pixel for a bin with any); empty bins have a
// zero height at the area's bottom.
std::vector<TRect> HistogramBars(const std::array<std::size_t, IntervalBins>& bins, TRect area);
