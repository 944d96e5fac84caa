#include "os/MonotonicClock.h"

#include <windows.h>

std::chrono::microseconds MonotonicNow()
{
    static const long long frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Whole seconds and the rest apart, so the product cannot overflow.
    const long long seconds = now.QuadPart / frequency;
    const long long rest = now.QuadPart % frequency;
    return std::chrono::microseconds{seconds * 1'000'000 + rest * 1'000'000 / frequency};
}
