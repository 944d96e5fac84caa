/*
 * Keeps the recent levels of the chosen channels in a ring and works out which of them the plot
 * and the export get. Add filters a frame, Push stores its sample, and WatchTrigger may mark an
 * event or freeze the capture. Samples and ExportCsv share the window that ShownEnd gives, so an
 * event moves both. Nothing here takes a lock, so callers must keep calls from different threads
 * apart.
 */
#include "analyzer/Scope.h"

#include "line/LineTime.h"
#include "recording/FrameFormat.h"

#include <algorithm>

using std::chrono::microseconds;

microseconds WindowLength(ScopeWindow window)
{
    return window == ScopeWindow::Seconds60 ? std::chrono::seconds(60) : std::chrono::seconds(10);
}

std::size_t Scope::FullCapacity()
{
    const microseconds fastest = LineTime(2); // a start code and one slot: 88 + 8 + 2 * 44 us
    const microseconds longest = WindowLength(ScopeWindow::Seconds60);
    // Rounded up, so a started frame time still gets a place: 60,000,000 us at 184 us each gives
    // 326,087 samples.
    return static_cast<std::size_t>((longest.count() + fastest.count() - 1) / fastest.count());
}

Scope::Scope(std::size_t capacity) : FRing(std::max<std::size_t>(capacity, 1)) {}

bool Scope::SetChannels(const std::vector<int>& channels)
{
    if (channels.empty() || channels.size() > ScopeMaxChannels)
        return false;
    if (std::any_of(channels.begin(), channels.end(), [](int n) { return n < 1 || n > 512; }))
        return false;
    // Samples hold levels by position in FChannels, so old ones would appear under the new
    // channels if they were kept.
    FChannels = channels;
    FFirst = FCount = 0;
    FPrevious.reset();
    FEvent.reset();
    return true;
}

void Scope::SetTrigger(TriggerMode mode, std::uint8_t level)
{
    FMode = mode;
    FLevel = level;
    Run();
}

void Scope::Run()
{
    FFrozen = false;
    FEvent.reset();
    // A crossing needs two levels seen while armed: what came before the
    // pause is no part of it.
    FPrevious.reset();
}

void Scope::Add(const DmxFrame& frame)
{
    if (FFrozen || frame.startCode != 0)
        return;
    // A receive error: the frame broke on the line, its levels are not to be
    // trusted and would draw spikes that never were.
    if (frame.status != 0)
        return;
    ScopeSample sample;
    sample.time = frame.time;
    for (std::size_t i = 0; i < FChannels.size(); ++i) {
        const auto slot = static_cast<std::size_t>(FChannels[i] - 1);
        if (slot < frame.slots.size()) {
            sample.values[i] = frame.slots[slot];
            sample.present |= static_cast<std::uint8_t>(1U << i);
        }
    }
    // A frame too short for every chosen channel takes no place in the ring.
    if (!sample.present)
        return;
    Push(sample);
    WatchTrigger(sample);
}

void Scope::Push(const ScopeSample& sample)
{
    if (FCount < FRing.size()) {
        FRing[(FFirst + FCount) % FRing.size()] = sample;
        ++FCount;
        return;
    }
    // The ring is full: the newest sample replaces the oldest, and the one after that becomes the
    // first.
    FRing[FFirst] = sample;
    FFirst = (FFirst + 1) % FRing.size();
}

const ScopeSample& Scope::At(std::size_t i) const
{
    return FRing[(FFirst + i) % FRing.size()];
}

// Reports reaching the level, not staying there: with level 128 upward, 127 then 128 is a
// crossing, 128 then 200 is not. The first level after arming has nothing to compare with.
bool Scope::Crossed(std::uint8_t value)
{
    const auto before = FPrevious;
    FPrevious = value;
    if (!before)
        return false;
    if (FMode == TriggerMode::CrossingUp)
        return *before < FLevel && value >= FLevel;
    return *before > FLevel && value <= FLevel;
}

void Scope::WatchTrigger(const ScopeSample& sample)
{
    if (FMode == TriggerMode::Off)
        return;
    if (!FEvent) {
        // A frame without the first channel leaves FPrevious alone, so the next comparison spans
        // the gap.
        if (sample.Has(0) && Crossed(sample.values[0]))
            FEvent = sample.time;
        return;
    }
    // Fired: capture on until the window after the 2 s before the event is
    // full, then hold it.
    if (sample.time >= ShownEnd())
        FFrozen = true;
}

microseconds Scope::ShownEnd() const
{
    // With a 10 s window and an event at 5 s, the shown part ends at 13 s and so starts at 3 s.
    if (FEvent)
        return *FEvent + WindowLength(FWindow) - TriggerPreEvent;
    return FCount ? At(FCount - 1).time : microseconds{0};
}

std::vector<ScopeSample> Scope::Samples() const
{
    std::vector<ScopeSample> shown;
    if (!FCount)
        return shown;
    const microseconds end = ShownEnd();
    const microseconds start = end - WindowLength(FWindow);
    // Oldest first: skip what is before the window, stop after its end.
    std::size_t i = 0;
    while (i < FCount && At(i).time < start)
        ++i;
    // Stopping at the first later sample relies on times that do not go back.
    for (; i < FCount && At(i).time <= end; ++i)
        shown.push_back(At(i));
    return shown;
}

namespace {

void AppendSignedSeconds(microseconds time, std::string& out)
{
    if (time.count() < 0)
        out += '-';
    // The sign is already written, so the magnitude alone is formatted.
    AppendSeconds(microseconds{time.count() < 0 ? -time.count() : time.count()}, out);
}

} // namespace

std::string Scope::ExportCsv() const
{
    std::string csv = "time";
    for (const int n : FChannels) {
        csv += ",ch";
        AppendDecimal(n, csv);
    }
    csv += '\n';
    const auto shown = Samples();
    // An empty plot exports just the header; front() below needs a sample.
    if (shown.empty())
        return csv;
    const microseconds zero = FEvent ? *FEvent : shown.front().time;
    for (const auto& sample : shown) {
        AppendSignedSeconds(sample.time - zero, csv);
        for (std::size_t i = 0; i < FChannels.size(); ++i) {
            csv += ',';
            if (sample.Has(i))
                AppendDecimal(sample.values[i], csv);
        }
        csv += '\n';
    }
    return csv;
}
