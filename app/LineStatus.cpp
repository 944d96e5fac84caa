#include "LineStatus.h"

#include "os/MonotonicClock.h"

#include <algorithm>

namespace {

TMonitorClock Clock = MonotonicNow;

} // namespace

void SetMonitorClock(TMonitorClock clock)
{
    Clock = clock ? clock : MonotonicNow;
}

std::chrono::microseconds MonitorNow()
{
    return Clock();
}

UnicodeString NoDmxText(std::chrono::microseconds quiet)
{
    const long long tenths = std::max<long long>(0, quiet.count() / 100'000);
    return "No DMX for " + IntToStr(tenths / 10) + "." + IntToStr(tenths % 10) + " s";
}
