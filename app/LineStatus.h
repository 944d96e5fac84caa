// The monitor's status line: how long no frame of DMX levels has come, read
// on the monotonic clock, or on the clock a test sets in its place, and said
// as the analyzer says it (line/LineWatch.h: NoDmxText).
#pragma once

#include <chrono>

using TMonitorClock = std::chrono::microseconds (*)();

// The monitor's clock from now on; nullptr gives back the monotonic clock.
void SetMonitorClock(TMonitorClock clock);
std::chrono::microseconds MonitorNow();
