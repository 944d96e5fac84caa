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

std::chrono::microseconds ProcessCpuTime()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return std::chrono::microseconds{0};
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return std::chrono::microseconds{(ticks(kernel) + ticks(user)) / 10};  // 100 ns ticks
}
