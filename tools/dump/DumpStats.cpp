#include "tools/dump/DumpStats.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

void Add(FrameFigures& f, std::size_t slots, std::uint8_t startCode, std::uint8_t status)
{
    f.minSlots = f.frames == 0 ? slots : std::min(f.minSlots, slots);
    f.maxSlots = f.frames == 0 ? slots : std::max(f.maxSlots, slots);
    ++f.frames;
    f.startCodes.set(startCode);
    if (status != 0)
        ++f.receiveErrors;
}

std::string Milliseconds(DumpTime t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(t.count()) / 1000.0);
    return text;
}

} // namespace

std::string TenthsOfSecond(DumpTime time)
{
    char text[32];
    const long long tenths = (time.count() + 50'000) / 100'000; // rounded
    std::snprintf(text, sizeof text, "%lld.%lld", tenths / 10, tenths % 10);
    return text;
}

void DumpStats::Frame(DumpTime time, std::size_t slots, std::uint8_t startCode, std::uint8_t status)
{
    if (FLastFrame) {
        const DumpTime gap = time - *FLastFrame;
        FTotal.longestGap = std::max(FTotal.longestGap, gap);
        FSecond.longestGap = std::max(FSecond.longestGap, gap);
    }
    FLastFrame = time;
    Add(FTotal, slots, startCode, status);
    Add(FSecond, slots, startCode, status);
}

std::string DumpStats::TakeSecondLine()
{
    const FrameFigures s = std::exchange(FSecond, {});
    std::string line = std::to_string(s.frames) + " frames/s  slots ";
    if (s.frames == 0)
        line += "-";
    else if (s.minSlots == s.maxSlots)
        line += std::to_string(s.minSlots);
    else
        line += std::to_string(s.minSlots) + "-" + std::to_string(s.maxSlots);
    line += "  start codes";
    if (s.startCodes.none())
        line += " -";
    for (int code = 0; code < 256; ++code) {
        if (s.startCodes.test(static_cast<std::size_t>(code))) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", code);
            line += hex;
        }
    }
    line += "  receive errors " + std::to_string(s.receiveErrors);
    line += "  longest gap " + Milliseconds(s.longestGap);
    return line;
}

std::string DumpStats::Summary(DumpTime elapsed) const
{
    const double seconds = static_cast<double>(elapsed.count()) / 1e6;
    char text[200];
    std::snprintf(text, sizeof text, "%llu frames in %.1f s, %.1f frames/s, longest gap %s, %llu receive errors",
                  static_cast<unsigned long long>(FTotal.frames), seconds,
                  seconds > 0 ? static_cast<double>(FTotal.frames) / seconds : 0.0,
                  Milliseconds(FTotal.longestGap).c_str(), static_cast<unsigned long long>(FTotal.receiveErrors));
    return text;
}

std::optional<std::string> LineWatch::Frame(DumpTime time)
{
    const DumpTime silence = time - FLast;
    FLast = time;
    if (FWarned == 0)
        return std::nullopt;
    FWarned = 0;
    return "DMX back after " + TenthsOfSecond(silence) + " s";
}

std::optional<std::string> LineWatch::Check(DumpTime now)
{
    const auto seconds = static_cast<int>((now - FLast) / Silence);
    if (seconds <= FWarned)
        return std::nullopt;
    FWarned = seconds;
    return "no DMX for " + std::to_string(seconds) + ".0 s";
}
