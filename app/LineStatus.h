// The monitor's status line: how long no frame of DMX levels has come, read
// on the monotonic clock, or on the clock a test sets in its place.
#pragma once

#include "vcl/UnicodeString.h"

#include <chrono>

using TMonitorClock = std::chrono::microseconds (*)();

// The monitor's clock from now on; nullptr gives back the monotonic clock.
void SetMonitorClock(TMonitorClock clock);
std::chrono::microseconds MonitorNow();

// "No DMX for 2.3 s": the quiet time in tenths of a second, cut down (it
// never tells more than has passed).
UnicodeString NoDmxText(std::chrono::microseconds quiet);
