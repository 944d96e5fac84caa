/*
 * Reads the time through one replaceable function pointer shared by all callers.
 */
#include "LineStatus.h"

#include "os/MonotonicClock.h"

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
