/*
 * Joins the clock's seconds and nanoseconds into microseconds, rounding down: 2 s 1999 ns gives
 * 2000001.
 */
#include "os/MonotonicClock.h"

#include <ctime>

std::chrono::microseconds MonotonicNow()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::chrono::microseconds{static_cast<long long>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000};
}
