// How late the system periodic timer (os/PeriodicTimer.h) makes its calls,
// beside a thread that sleeps until each deadline with
// std::this_thread::sleep_until, and on Windows beside the multimedia timer
// (timeSetEvent), each on the same schedule, one after the other.
//
// Each call serves the latest deadline (arming time + k * period) that has
// passed when it starts; its lateness is its start minus that deadline, so it
// stays below one period. Deadlines no call served are counted as missed
// (the periodic timer makes one call for several deadlines that pass while it
// is held up), calls for a deadline already served as extra (a source that
// catches up, or one that comes early by its own clock). No toolkit
// here: this runs on every system the core builds for,
// so the figures of the two systems (or of Wine) can be set side by side.
//
// Run: periodic_jitter (no arguments).
#include "os/PeriodicTimer.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include "Figures.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Records the lateness of each call until the last deadline is served; Wait
// returns then.
struct Recorder {
    Recorder(milliseconds period, long deadlines) : Period(period), Wanted(deadlines) {}

    void Call()
    {
        const Clock::time_point now = Clock::now();
        std::lock_guard lock(Mutex);
        if (Last >= Wanted)
            return;
        const long served = static_cast<long>((now - Start) / Period);
        if (served <= Last) {
            ++Extra;
            return;
        }
        Missed += served - Last - 1;
        Last = served;
        LatenessUs.push_back(std::chrono::duration<double, std::micro>(now - (Start + Period * served)).count());
        if (Last >= Wanted)
            Done.notify_all();
    }

    bool Finished()
    {
        std::lock_guard lock(Mutex);
        return Last >= Wanted;
    }

    void Wait()
    {
        std::unique_lock lock(Mutex);
        Done.wait(lock, [&] { return Last >= Wanted; });
    }

    const milliseconds Period;
    const long Wanted;
    Clock::time_point Start;
    std::vector<double> LatenessUs;
    long Last = 0; // the deadline the latest call served
    long Missed = 0;
    long Extra = 0;
    std::mutex Mutex;
    std::condition_variable Done;
};

struct Result {
    std::vector<double> LatenessUs;
    long Missed = 0;
    long Extra = 0;
};

Result ResultOf(Recorder& r)
{
    return {r.LatenessUs, r.Missed, r.Extra};
}

Result PeriodicTimerLateness(milliseconds period, int calls)
{
    Recorder r(period, calls);
    r.Start = Clock::now();
    const std::uint32_t id = ArmPeriodicTimer(
        static_cast<std::uint32_t>(period.count()),
        [](std::uint32_t, void* user) { static_cast<Recorder*>(user)->Call(); }, &r, r.Start);
    if (id == 0)
        return {};
    r.Wait();
    DisarmPeriodicTimer(id);
    return ResultOf(r);
}

Result SleepUntilLateness(milliseconds period, int calls)
{
    Recorder r(period, calls);
    r.Start = Clock::now();
    std::thread sleeper([&] {
        for (int k = 1; !r.Finished(); ++k) {
            std::this_thread::sleep_until(r.Start + period * k);
            r.Call();
        }
    });
    r.Wait();
    sleeper.join();
    return ResultOf(r);
}

#ifdef _WIN32
void CALLBACK MultimediaTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    reinterpret_cast<Recorder*>(user)->Call();
}

Result MultimediaTimerLateness(milliseconds period, int calls)
{
    Recorder r(period, calls);
    timeBeginPeriod(1);
    r.Start = Clock::now();
    const MMRESULT id = timeSetEvent(static_cast<UINT>(period.count()), 0, MultimediaTick,
                                     reinterpret_cast<DWORD_PTR>(&r), TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
    if (id != 0) {
        r.Wait();
        timeKillEvent(id);
    }
    timeEndPeriod(1);
    return id != 0 ? ResultOf(r) : Result{};
}
#endif

void PrintRow(int periodMs, int deadlines, const char* name, const Result& r)
{
    if (r.LatenessUs.empty()) {
        std::printf("%6d ms %9d  %-20s could not be armed\n", periodMs, deadlines, name);
        return;
    }
    const Figures f = Summarize(r.LatenessUs);
    std::printf("%6d ms %9d  %-20s %10.1f %10.1f %10.1f %8ld %8ld\n", periodMs, deadlines, name, f.Median, f.P99, f.Max,
                r.Missed, r.Extra);
}

void Lateness(int periodMs, int calls)
{
    const milliseconds period(periodMs);
    const auto timer = PeriodicTimerLateness(period, calls);
    const auto sleeper = SleepUntilLateness(period, calls);
    PrintRow(periodMs, calls, "PeriodicTimer", timer);
    PrintRow(periodMs, calls, "sleep_until thread", sleeper);
#ifdef _WIN32
    PrintRow(periodMs, calls, "multimedia timer", MultimediaTimerLateness(period, calls));
#endif
    if (!timer.LatenessUs.empty() && !sleeper.LatenessUs.empty()) {
        const double reference = Summarize(sleeper.LatenessUs).Median;
        std::printf("%20s  ratio of medians PeriodicTimer/sleep_until: %.2f\n", "",
                    reference != 0 ? Summarize(timer.LatenessUs).Median / reference : 0);
    }
}

} // namespace

int main()
{
    std::printf("Call lateness against the deadline served (arming time + k * period), microseconds\n");
    std::printf("%9s %9s  %-20s %10s %10s %10s %8s %8s\n", "period", "deadlines", "timer", "median", "p99", "max",
                "missed", "extra");
    Lateness(1, 1000);
    Lateness(50, 200);
    Lateness(333, 30);
    return 0;
}
