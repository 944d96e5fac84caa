/*
 * Formats microsecond counts as decimal text with one digit after the point.
 */
#include "line/TimeText.h"

#include <cstdio>

std::string TenthsOfSecond(std::chrono::microseconds time)
{
    char text[32];
    // 1,450,000 us becomes 15 and prints 1.5; 1,449,999 us gives 1.4.
    const long long tenths = (time.count() + 50'000) / 100'000; // rounded
    std::snprintf(text, sizeof text, "%lld.%lld", tenths / 10, tenths % 10);
    return text;
}

std::string TenthsOfMillisecond(std::chrono::microseconds time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(time.count()) / 1000.0);
    return text;
}
