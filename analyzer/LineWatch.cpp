/*
 * Turns frame arrival times into silence warnings: Check counts the full seconds already reported,
 * and Frame clears that count.
 */
#include "analyzer/LineWatch.h"

#include <cstdio>

std::string TenthsOfSecond(LineWatch::Time time)
{
    char text[32];
    // Adding half a tenth rounds: 1,460,000 us gives 15, printed as 1.5.
    const long long tenths = (time.count() + 50'000) / 100'000; // rounded
    std::snprintf(text, sizeof text, "%lld.%lld", tenths / 10, tenths % 10);
    return text;
}

std::optional<std::string> LineWatch::Frame(Time time)
{
    const Time silence = time - FLast;
    FLast = time;
    if (FWarned == 0)
        return std::nullopt;
    FWarned = 0;
    return "DMX back after " + TenthsOfSecond(silence) + " s";
}

std::optional<std::string> LineWatch::Check(Time now)
{
    const auto seconds = static_cast<int>((now - FLast) / Silence);
    // Repeated checks within one second return nothing.
    if (seconds <= FWarned)
        return std::nullopt;
    FWarned = seconds;
    return "no DMX for " + std::to_string(seconds) + ".0 s";
}
