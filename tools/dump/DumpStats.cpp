#include "tools/dump/DumpStats.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

void Add(FrameFigures& f, const ReceivedDmx& packet)
{
    const std::size_t slots = packet.slots.size();
    f.minSlots = f.frames == 0 ? slots : std::min(f.minSlots, slots);
    f.maxSlots = f.frames == 0 ? slots : std::max(f.maxSlots, slots);
    ++f.frames;
    if (packet.startCode)
        f.startCodes.set(*packet.startCode);
    if (packet.status != 0)
        ++f.receiveErrors;
}

// "1 frame", "2 frames".
std::string Counted(std::uint64_t n, const char* what)
{
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

} // namespace

void DumpStats::Frame(DumpTime time, const ReceivedDmx& packet)
{
    const DumpTime gap = GapUntil(time);
    FTotal.longestGap = std::max(FTotal.longestGap, gap);
    FSecond.longestGap = std::max(FSecond.longestGap, gap);
    FLastFrame = time;
    Add(FTotal, packet);
    Add(FSecond, packet);
}

FrameFigures DumpStats::TakeSecond(DumpTime end)
{
    FrameFigures second = std::exchange(FSecond, {});
    second.longestGap = std::max(second.longestGap, GapUntil(end));
    return second;
}

std::optional<double> DumpStats::Rate(DumpTime elapsed) const
{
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
    const DumpTime longestGap = std::max(FTotal.longestGap, GapUntil(elapsed));
    text += ", longest gap " + TenthsOfMillisecond(longestGap) + " ms, ";
    return text + Counted(FTotal.receiveErrors, "receive error");
}
