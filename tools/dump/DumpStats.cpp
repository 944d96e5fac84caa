/*
 * Counts frames into two sets of figures at once, one for the run and one for the current second,
 * and puts totals into words. DumpStats::Frame feeds both sets; TakeSecond hands out and clears
 * only the second's, while the time of the last frame lives on across both. Times have to be
 * passed in rising order, since gaps are plain differences.
 */
#include "tools/dump/DumpStats.h"

#include "line/CountText.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// The first frame sets both bounds, as a minimum starting at 0 would never rise; hence the count
// goes up only after they are set.
void Add(FrameFigures& f, const DmxFrame& frame)
{
    const std::size_t slots = frame.slots.size();
    f.minSlots = f.frames == 0 ? slots : std::min(f.minSlots, slots);
    f.maxSlots = f.frames == 0 ? slots : std::max(f.maxSlots, slots);
    ++f.frames;
    if (frame.startCode)
        f.startCodes.set(*frame.startCode);
    if (frame.status != 0)
        ++f.receiveErrors;
}

} // namespace

void DumpStats::Frame(DumpTime time, const DmxFrame& frame)
{
    // Taken before FLastFrame moves on, or each gap would be zero.
    const DumpTime gap = GapUntil(time);
    FTotal.longestGap = std::max(FTotal.longestGap, gap);
    FSecond.longestGap = std::max(FSecond.longestGap, gap);
    FLastFrame = time;
    Add(FTotal, frame);
    Add(FSecond, frame);
}

FrameFigures DumpStats::TakeSecond(DumpTime end)
{
    FrameFigures second = std::exchange(FSecond, {});
    // The last frame's time is kept, so a gap can outgrow the second: a last frame at 1.2 s and an
    // end at 3.0 s give 1.8 s.
    second.longestGap = std::max(second.longestGap, GapUntil(end));
    return second;
}

std::optional<double> DumpStats::Rate(DumpTime elapsed) const
{
    // One second in microseconds; it also rules out a division by zero. 440 frames in 10 s give
    // 44.0.
    constexpr DumpTime Measurable{1'000'000};
    if (elapsed < Measurable)
        return std::nullopt;
    return static_cast<double>(FTotal.frames) / (static_cast<double>(elapsed.count()) / 1e6);
}

std::string DumpStats::Summary(DumpTime elapsed) const
{
    std::string text = Counted(FTotal.frames, "frame") + " in " + TenthsOfSecond(elapsed) + " s";
    if (const auto rate = Rate(elapsed)) {
        char figure[40];
        std::snprintf(figure, sizeof figure, ", %.1f frames/s", *rate);
        text += figure;
    }
    // Counts the silence up to the end of the run, which no later frame has closed.
    const DumpTime longestGap = std::max(FTotal.longestGap, GapUntil(elapsed));
    text += ", longest gap " + TenthsOfMillisecond(longestGap) + " ms, ";
    return text + Counted(FTotal.receiveErrors, "receive error");
}

std::vector<SenderFigures> SenderSeconds::Take(const std::vector<SenderFigures>& totals)
{
    std::vector<SenderFigures> seconds;
    seconds.reserve(totals.size());
    // A sender that came back anew counts again from zero.
    const auto since = [](std::uint64_t total, std::uint64_t before) { return total >= before ? total - before : total; };
    for (const SenderFigures& total : totals) {
        // A new sender starts from zeros, so its first second shows its whole total. Later, 500
        // then 544 frames give 44, while 500 then 30 is taken as a restart and gives 30.
        Counts& before = FBefore[total.origin.id];
        SenderFigures second = total;
        second.frames = since(total.frames, before.frames);
        second.sequenceErrors = since(total.sequenceErrors, before.sequenceErrors);
        second.previewPackets = since(total.previewPackets, before.previewPackets);
        second.ignoredFrames = since(total.ignoredFrames, before.ignoredFrames);
        before = {total.frames, total.sequenceErrors, total.previewPackets, total.ignoredFrames};
        seconds.push_back(std::move(second));
    }
    return seconds;
}

std::vector<std::string> SenderSummaries(const std::vector<SenderFigures>& senders)
{
    std::vector<std::string> lines;
    for (const SenderFigures& s : senders) {
        std::string line = "sender ";
        if (s.origin.name.empty())
            line += s.origin.id;
        else
            line += s.origin.name + " (" + s.origin.id + ")";
        // A negative priority means the sender has none to show.
        if (s.origin.priority >= 0)
            line += ", priority " + std::to_string(s.origin.priority);
        line += ": " + Counted(s.frames, "frame") + ", " + Counted(s.sequenceErrors, "sequence error");
        if (s.previewPackets > 0)
            line += ", " + Counted(s.previewPackets, "preview packet");
        if (s.ignoredFrames > 0)
            line += ", " + Counted(s.ignoredFrames, "ignored frame");
        // Terminated wins where a sender is also marked lost.
        line += s.terminated ? ", terminated" : s.lost ? ", lost" : ", live";
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string RefusedSummary(const std::vector<RefusedCount>& refused)
{
    std::uint64_t total = 0;
    std::string reasons;
    for (const RefusedCount& r : refused) {
        // Reasons that never occurred are left out; if none did, the text is empty.
        if (r.count == 0)
            continue;
        total += r.count;
        reasons += (reasons.empty() ? "" : ", ") + std::to_string(r.count) + " " + r.reason;
    }
    if (total == 0)
        return {};
    return "refused " + Counted(total, "datagram") + ": " + reasons;
}
