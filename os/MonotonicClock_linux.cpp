#include "os/MonotonicClock.h"

#include <ctime>

namespace {

std::chrono::microseconds Read(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return std::chrono::microseconds{static_cast<long long>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000};
}

}  // namespace

std::chrono::microseconds MonotonicNow()
{
    return Read(CLOCK_MONOTONIC);
}

std::chrono::microseconds ProcessCpuTime()
{
    return Read(CLOCK_PROCESS_CPUTIME_ID);
}
