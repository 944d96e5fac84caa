// How late the periodic timer's ticks reach the main thread, beside a precise
// QTimer at the same periods, and what a disabled and a running timer cost.
//
// Lateness of tick k = the time its handler starts on the main thread minus
// (enable time + k * period). Both timers run in the same process, one after
// the other, each with the main thread idle in its event loop.
//
// Run on Qt's offscreen platform: timer_jitter (no arguments).
#include "timer/ZentTimer.h"
#include "vcl/Synchronize.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct Figures {
    double Median, P99, Max; // microseconds
};

Figures Summarize(std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    const std::size_t n = us.size();
    const double median = n % 2 ? us[n / 2] : (us[n / 2 - 1] + us[n / 2]) / 2;
    const std::size_t p99 = (n * 99 + 99) / 100 - 1; // nearest rank
    return {median, us[p99], us.back()};
}

// Records each tick's lateness and ends the loop after the last one.
struct Recorder {
    Recorder(milliseconds period, int ticks) : Period(period), Wanted(ticks) {}

    // True after the last tick.
    bool Tick()
    {
        const Clock::time_point now = Clock::now();
        const Clock::time_point ideal = Start + Period * static_cast<int>(LatenessUs.size() + 1);
        LatenessUs.push_back(std::chrono::duration<double, std::micro>(now - ideal).count());
        if (static_cast<int>(LatenessUs.size()) < Wanted)
            return false;
        Loop.quit();
        return true;
    }

    const milliseconds Period;
    const int Wanted;
    Clock::time_point Start;
    std::vector<double> LatenessUs;
    QEventLoop Loop;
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
    r.Loop.exec();
    return r.LatenessUs;
}

std::vector<double> QTimerLateness(milliseconds period, int ticks)
{
    Recorder r(period, ticks);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(period);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (r.Tick())
            timer.stop();
    });
    r.Start = Clock::now();
    timer.start();
    r.Loop.exec();
    return r.LatenessUs;
}

double Ratio(double a, double b)
{
    return b != 0 ? a / b : 0;
}

void PrintRow(int periodMs, int ticks, const char* name, const Figures& f)
{
    std::printf("%6d ms %6d  %-22s %10.1f %10.1f %10.1f\n", periodMs, ticks, name, f.Median, f.P99,
                f.Max);
}

void Lateness(int periodMs, int ticks)
{
    const Figures zent = Summarize(ZentTimerLateness(milliseconds(periodMs), ticks));
    const Figures qt = Summarize(QTimerLateness(milliseconds(periodMs), ticks));
    PrintRow(periodMs, ticks, "TZentTimer", zent);
    PrintRow(periodMs, ticks, "QTimer (PreciseTimer)", qt);
    std::printf("%17s  ratio of medians TZentTimer/QTimer: %.2f; goal median < 500, p99 < 2000, "
                "no worse than QTimer: %s\n",
                "", Ratio(zent.Median, qt.Median),
                zent.Median < 500 && zent.P99 < 2000 && zent.Median <= qt.Median ? "met" : "missed");
}

// CPU time and voluntary context switches (wake-ups) of the whole process
// per second, with the main thread idle in its event loop.
struct Cost {
    double CpuMsPerS, WakeupsPerS;
};

Cost IdleCost(milliseconds window)
{
    rusage before, after;
    timespec cpu0, cpu1;
    getrusage(RUSAGE_SELF, &before);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
    const Clock::time_point t0 = Clock::now();
    QEventLoop loop;
    QTimer::singleShot(window, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
    getrusage(RUSAGE_SELF, &after);
    const double cpuMs = (cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
    const double wakeups = static_cast<double>(after.ru_nvcsw - before.ru_nvcsw);
    return {cpuMs / seconds, wakeups / seconds};
}

void PrintCost(const char* what, const Cost& c, const Cost& idle)
{
    std::printf("  %-40s %8.3f ms CPU/s %8.1f wake-ups/s\n", what, c.CpuMsPerS - idle.CpuMsPerS,
                c.WakeupsPerS - idle.WakeupsPerS);
}

void CpuCost()
{
    const milliseconds window(5000);
    const Cost idle = IdleCost(window);
    std::printf("\nCost per second beyond an idle event loop (%.3f ms CPU/s, %.1f wake-ups/s), "
                "%lld s each:\n",
                idle.CpuMsPerS, idle.WakeupsPerS, static_cast<long long>(window.count() / 1000));

    TZentTimer timer(nullptr);
    timer.SetOnTimer([](TObject*) {});
    timer.SetInterval(50);
    timer.SetEnabled(true);
    IdleCost(milliseconds(200));
    timer.SetEnabled(false);
    IdleCost(milliseconds(100)); // past the one callback that disarms it
    PrintCost("disabled TZentTimer", IdleCost(window), idle);

    for (std::uint32_t period : {50u, 333u}) {
        char what[64];
        timer.SetInterval(period);
        timer.SetEnabled(true);
        std::snprintf(what, sizeof what, "running TZentTimer, %u ms", period);
        PrintCost(what, IdleCost(window), idle);
        timer.SetEnabled(false);

        QTimer qtimer; // for comparison
        qtimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&qtimer, &QTimer::timeout, [] {});
        qtimer.start(static_cast<int>(period));
        std::snprintf(what, sizeof what, "running QTimer (PreciseTimer), %u ms", period);
        PrintCost(what, IdleCost(window), idle);
    }
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // The ticks are handed over to this thread: a call posted to the
    // application object runs them in whichever loop the thread is in.
    SetSynchronizeWakeHook([&app] {
        QMetaObject::invokeMethod(&app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
    });

    std::printf("Tick lateness on the main thread against enable time + k * period, microseconds\n");
    std::printf("%9s %6s  %-22s %10s %10s %10s\n", "period", "ticks", "timer", "median", "p99", "max");
    Lateness(50, 200);
    Lateness(333, 30);
    CpuCost();
    return 0;
}
