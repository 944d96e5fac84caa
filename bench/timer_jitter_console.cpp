// How late the periodic timer's ticks reach the main thread of a console
// program (no toolkit: the ticks are handed over with Synchronize and run in
// RunSynchronizeUntil), beside the main thread sleeping to each deadline
// itself with std::this_thread::sleep_until, at the same periods, one after
// the other in the same process. Builds for Windows too, so the figures of
// both systems (or of Wine) can be set side by side.
//
// Lateness of tick k = the time its handler starts on the main thread minus
// (enable time + k * period).
//
// Run: timer_jitter_console (no arguments).
#include "timer/ZentTimer.h"
#include "base/Synchronize.h"

#include "Figures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct Recorder {
    Recorder(milliseconds period, int ticks) : Period(period), Wanted(ticks) {}

    // True after the last tick.
    bool Tick()
    {
        const Clock::time_point now = Clock::now();
        const Clock::time_point ideal = Start + Period * static_cast<int>(LatenessUs.size() + 1);
        LatenessUs.push_back(std::chrono::duration<double, std::micro>(now - ideal).count());
        return Done();
    }
    bool Done() const { return static_cast<int>(LatenessUs.size()) >= Wanted; }

    const milliseconds Period;
    const int Wanted;
    Clock::time_point Start;
    std::vector<double> LatenessUs;
};

std::vector<double> ZentTimerLateness(milliseconds period, int ticks)
{
    Recorder r(period, ticks);
    TZentTimer timer(nullptr);
    timer.SetInterval(static_cast<std::uint32_t>(period.count()));
    timer.SetOnTimer([&](TObject*) {
        if (r.Tick())
            timer.SetEnabled(false);
    });
    r.Start = Clock::now();
    timer.SetEnabled(true);
    RunSynchronizeUntil([&] { return r.Done(); });
    return r.LatenessUs;
}

std::vector<double> SleepUntilLateness(milliseconds period, int ticks)
{
    Recorder r(period, ticks);
    r.Start = Clock::now();
    for (int k = 1; !r.Done(); ++k) {
        std::this_thread::sleep_until(r.Start + period * k);
        r.Tick();
    }
    return r.LatenessUs;
}

void PrintRow(int periodMs, int ticks, const char* name, const Figures& f)
{
    std::printf("%6d ms %6d  %-22s %10.1f %10.1f %10.1f\n", periodMs, ticks, name, f.Median, f.P99, f.Max);
}

void Lateness(int periodMs, int ticks)
{
    const Figures zent = Summarize(ZentTimerLateness(milliseconds(periodMs), ticks));
    const Figures sleeper = Summarize(SleepUntilLateness(milliseconds(periodMs), ticks));
    PrintRow(periodMs, ticks, "TZentTimer", zent);
    PrintRow(periodMs, ticks, "sleep_until (main)", sleeper);
    std::printf("%17s  ratio of medians TZentTimer/sleep_until: %.2f\n", "",
                sleeper.Median != 0 ? zent.Median / sleeper.Median : 0);
}

} // namespace

int main()
{
    SetSynchronizeWakeHook(WakeSynchronizeWaiter);
    std::printf("Tick lateness on the main thread against enable time + k * period, microseconds\n");
    std::printf("%9s %6s  %-22s %10s %10s %10s\n", "period", "ticks", "timer", "median", "p99", "max");
    Lateness(50, 200);
    Lateness(333, 30);
    return 0;
}
