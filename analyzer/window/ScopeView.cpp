/*
 * Turns scope samples into pixel geometry. SpanOf picks the stretch of time, SamplePoint maps a
 * time and a level into the plot, and the channel lines and both axes' marks go through that same
 * mapping. Marks and curves therefore line up as long as the caller passes the same plot and span
 * to each.
 */
#include "analyzer/window/ScopeView.h"

#include <algorithm>

using std::chrono::microseconds;

PlotSpan SpanOf(const std::vector<ScopeSample>& samples, ScopeWindow window, std::optional<microseconds> event)
{
    const microseconds length = WindowLength(window);
    if (event)
        return {*event - TriggerPreEvent, length};
    if (samples.empty())
        return {microseconds{0}, length};
    // Takes the last sample as the newest. The start may be negative: a newest time of 3 s in a 10
    // s window starts at -7 s.
    return {samples.back().time - length, length};
}

TPoint SamplePoint(microseconds time, std::uint8_t value, const TRect& plot, const PlotSpan& span)
{
    // Kept in 64 bits, since 10,000,000 microseconds times 800 pixels is already beyond a 32-bit
    // int.
    const long long along = std::clamp<long long>((time - span.start).count(), 0, span.length.count());
    const long long right = std::max(plot.Width - 1, 0);
    const int bottom = std::max(plot.Height - 1, 0);
    const int x = plot.Left + static_cast<int>(span.length.count() > 0 ? along * right / span.length.count() : 0);
    // Height - 1 makes level 0 land on the last row inside the plot: with 256 rows, 255 gives 0,
    // 128 gives 127 and 0 gives 255.
    const int y = plot.Top + (255 - value) * bottom / 255;
    return {x, y};
}

std::vector<std::vector<TPoint>> ChannelLines(const std::vector<ScopeSample>& samples, std::size_t index,
                                              const TRect& plot, const PlotSpan& span)
{
    std::vector<std::vector<TPoint>> lines;
    bool broken = true;
    for (const ScopeSample& sample : samples) {
        if (!sample.Has(index)) {
            broken = true;
            continue;
        }
        const TPoint point = SamplePoint(sample.time, sample.values[index], plot, span);
        // A line is opened only once a value follows the gap, so no line is ever empty.
        if (broken)
            lines.emplace_back();
        broken = false;
        if (lines.back().empty() || lines.back().back() != point)
            lines.back().push_back(point);
    }
    return lines;
}

std::vector<AxisMark> TimeMarks(const TRect& plot, const PlotSpan& span, std::optional<microseconds> event)
{
    const microseconds step =
        span.length > microseconds{10'000'000} ? microseconds{10'000'000} : microseconds{1'000'000};
    // Marks count from the event, or back from the span's end.
    const microseconds zero = event ? *event : span.start + span.length;
    std::vector<AxisMark> marks;
    // The first whole step at or after the span's start, counted from zero.
    long long n = (span.start - zero).count() / step.count();
    for (microseconds t = zero + n * step; t <= span.start + span.length; t += step, ++n) {
        // The division truncates towards zero: a start 2.5 s before zero gives step -2, already
        // inside, but one 2.5 s after gives step 2, which lies before the span and is skipped.
        if (t < span.start)
            continue;
        marks.push_back({SamplePoint(t, 0, plot, span).X, std::to_string(n * step.count() / 1'000'000)});
    }
    return marks;
}

std::vector<AxisMark> LevelMarks(const TRect& plot)
{
    std::vector<AxisMark> marks;
    // Only Y is used here, so the time and the default span have no effect.
    for (int level : {0, 64, 128, 192, 255})
        marks.push_back(
            {SamplePoint(microseconds{0}, static_cast<std::uint8_t>(level), plot, {}).Y, std::to_string(level)});
    return marks;
}
