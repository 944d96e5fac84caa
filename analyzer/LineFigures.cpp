/*
 * Turns the stream of received packets into timing figures and counts. Feed updates the running
 * counts, the longest gap and the line watch, and stores each frame's time and slot count in a
 * ring. The rates, slot ranges and intervals are worked out from that ring on request, walking
 * from the newest frame backwards. This relies on frames being fed in the order of their times.
 */
#include "analyzer/LineFigures.h"

#include <algorithm>

namespace {

constexpr std::chrono::microseconds Second{1'000'000};

std::size_t BinOf(std::chrono::microseconds interval)
{
    std::size_t bin = 0;
    // A lower edge belongs to its bin: 22,000 us and 22,700 us both pass the edges 20 and 22 and
    // stop at 24, giving bin 2, "22-24".
    while (bin < IntervalBinEdgesMs.size() && interval.count() >= IntervalBinEdgesMs[bin] * 1000LL)
        ++bin;
    return bin;
}

// Nearest rank: the smallest sample with at least `percent` of them at or
// below it. `samples` gets reordered.
std::chrono::microseconds Percentile(std::vector<std::chrono::microseconds>& samples, std::size_t percent)
{
    // Four samples at 50 percent give (200 + 99) / 100 = 2, the second smallest; five at 99
    // percent give 5, the largest. The samples must not be empty.
    const std::size_t rank = (samples.size() * percent + 99) / 100; // 1-based, rounded up
    const auto at = samples.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(rank, 1) - 1);
    std::nth_element(samples.begin(), at, samples.end());
    return *at;
}

} // namespace

std::string_view StartCodeName(std::uint8_t code)
{
    switch (code) {
    case 0x00:
        return "levels";
    case 0xCC:
        return "RDM";
    case 0x17:
        return "text";
    case 0xCF:
        return "system information";
    default:
        return {};
    }
}

std::string_view IntervalBinLabel(std::size_t bin)
{
    static constexpr std::string_view labels[IntervalBins] = {"<20",   "20-22",  "22-24",    "24-26", "26-30",
                                                              "30-50", "50-100", "100-1000", "1000+"};
    return bin < IntervalBins ? labels[bin] : std::string_view{};
}

LineFigures::LineFigures(Time start) : FFrames(HeldFrames), FLastFrame(start), FResetAt(start), FWatch(start) {}

void LineFigures::Feed(const DmxFrame& packet)
{
    const Time time = packet.time;
    if (packet.status != 0)
        ++FReceiveErrors;
    if (!packet.startCode)
        return; // the status alone: no frame came with it
    // Must come before FLastFrame is overwritten; for the first frame the gap counts from the
    // start of reading.
    FLongestGap = std::max(FLongestGap, time - FLastFrame);
    FLastFrame = time;
    Hold(time, packet.slots.size());
    // A broken frame's start code may be any byte, like its levels.
    if (packet.status != 0)
        return;
    ++FStartCodes[*packet.startCode];
    if (*packet.startCode == 0)
        FWatch.Frame(time);
}

void LineFigures::Hold(Time time, std::size_t slots)
{
    FFrames[FNext] = {time, slots};
    FNext = (FNext + 1) % HeldFrames;
    FCount = std::min(FCount + 1, HeldFrames);
}

const LineFigures::Frame& LineFigures::Newest(std::size_t i) const
{
    // HeldFrames is added before subtracting so that the unsigned index cannot wrap below zero:
    // with FNext 0, the newest frame is at 8191. `i` must be below FCount.
    return FFrames[(FNext + HeldFrames - 1 - i) % HeldFrames];
}

void LineFigures::Reset(Time now)
{
    FResetAt = now;
    FLongestGap = Time{0};
    FStartCodes.fill(0);
    FReceiveErrors = 0;
}

template <typename F>
void LineFigures::ForLastSecond(Time now, F&& f) const
{
    for (std::size_t i = 0; i < FCount; ++i) {
        const Frame& frame = Newest(i);
        // The second excludes its start and includes its end: at 5.0 s a frame of 4.0 s is out.
        // All older frames are out too, so the walk can end.
        if (frame.time <= now - Second)
            break;
        // A frame later than `now` is skipped without ending the walk, since `now` may have been
        // read before that frame was fed.
        if (frame.time <= now)
            f(frame);
    }
}

std::size_t LineFigures::FramesPerSecond(Time now) const
{
    std::size_t frames = 0;
    ForLastSecond(now, [&](const Frame&) { ++frames; });
    return frames;
}

std::optional<SlotRange> LineFigures::Slots(Time now) const
{
    std::optional<SlotRange> range;
    ForLastSecond(now, [&](const Frame& frame) {
        if (!range)
            range = SlotRange{frame.slots, frame.slots};
        range->minimum = std::min(range->minimum, frame.slots);
        range->maximum = std::max(range->maximum, frame.slots);
    });
    return range;
}

std::optional<IntervalFigures> LineFigures::Intervals() const
{
    if (FCount < 2)
        return std::nullopt;
    // The window ends at the newest frame, not at the present, so these figures stay as they are
    // while the line is silent.
    const Time from = std::max(FResetAt, Newest(0).time - IntervalWindow);
    std::vector<Time> intervals;
    intervals.reserve(FCount - 1);
    for (std::size_t i = 0; i + 1 < FCount && Newest(i).time >= from; ++i)
        intervals.push_back(Newest(i).time - Newest(i + 1).time);
    if (intervals.empty())
        return std::nullopt;

    IntervalFigures f;
    f.count = intervals.size();
    for (const Time interval : intervals)
        ++f.histogram[BinOf(interval)];
    const auto [minimum, maximum] = std::minmax_element(intervals.begin(), intervals.end());
    // Read out before Percentile reorders the vector, after which these iterators would point at
    // other samples.
    f.minimum = *minimum;
    f.maximum = *maximum;
    f.median = Percentile(intervals, 50);
    f.p99 = Percentile(intervals, 99);
    return f;
}

LineFigures::Time LineFigures::LongestGap(Time now) const
{
    // The gap still open grows with `now` and takes over once it exceeds the longest one closed.
    return std::max(FLongestGap, now - FLastFrame);
}
