// The scope's plot without a window: which span of time the plot shows, where
// a sample lands in the plot's rectangle, the lines of each channel and the
// axes' marks.
#pragma once

#include "analyzer/Scope.h"
#include "vcl/Canvas.h"

#include <chrono>
#include <string>
#include <vector>

// The span of time the plot's width stands for.
struct PlotSpan {
    std::chrono::microseconds start{0};
    std::chrono::microseconds length{10'000'000};
};

// The window's length ending at the newest sample; after a trigger, from
// 2 s before its event on. Without samples it starts at 0.
PlotSpan SpanOf(const std::vector<ScopeSample>& samples, ScopeWindow window,
                std::optional<std::chrono::microseconds> event);

// Left edge = span start, right edge = its end; 255 at the top, 0 at the
// bottom. A time outside the span is clamped to the plot's edge.
TPoint SamplePoint(std::chrono::microseconds time, std::uint8_t value, const TRect& plot, const PlotSpan& span);

// The lines of channel `index` (0..3) through the samples, broken where a
// frame had no such slot; a point that repeats the one before is left out.
std::vector<std::vector<TPoint>> ChannelLines(const std::vector<ScopeSample>& samples, std::size_t index,
                                              const TRect& plot, const PlotSpan& span);

// A mark on an axis: its place (x for time, y for level) and its label.
struct AxisMark {
    int at = 0;
    std::string label;
};
// Every second for 10 s, every 10 s for 60 s, labelled in seconds from the
// span's end ("-10", ..., "0") or, after a trigger, from its event ("-2", "0",
// "8").
std::vector<AxisMark> TimeMarks(const TRect& plot, const PlotSpan& span,
                                std::optional<std::chrono::microseconds> event);
// 0, 64, 128, 192 and 255.
std::vector<AxisMark> LevelMarks(const TRect& plot);
