// How late the periodic timer's ticks reach the main thread and how often the
// process wakes up for them, beside a precise QTimer at the same periods, and
// what a disabled and a running timer cost.
//
// Lateness of tick k = the time its handler starts on the main thread minus
// (enable time + k * period). Both timers run in the same process, one after
// the other, each with the main thread idle in its event loop. Wake-ups are
// the voluntary context switches of the process's threads (each time a thread
// goes to sleep it has been woken once) over the same ticks.
//
// Run on Qt's offscreen platform: timer_jitter (no arguments).
#include "timer/ZentTimer.h"
#include "vcl/Forms.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "Figures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Voluntary context switches so far of each live thread of the process,
// by thread name (threads of one name added up).
std::map<std::string, long long> VoluntarySwitchesByThread()
{
    std::map<std::string, long long> byName;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        std::string line, name;
        long long switches = 0;
        while (std::getline(status, line)) {
            if (line.rfind("Name:", 0) == 0)
                name = line.substr(line.find_first_not_of(" \t", 5));
            else if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                switches = std::stoll(line.substr(24));
        }
        byName[name] += switches;
    }
    return byName;
}

// Wake-ups per second of each thread between two looks, and of all of them.
struct Wakeups {
    double Total = 0;
    std::map<std::string, double> ByThread;
};

Wakeups WakeupsBetween(const std::map<std::string, long long>& before, const std::map<std::string, long long>& after,
                       double seconds)
{
    Wakeups w;
    for (const auto& [name, count] : after) {
        const auto old = before.find(name);
        const double perS = static_cast<double>(count - (old == before.end() ? 0 : old->second)) / seconds;
        if (perS <= 0)
            continue;
        w.ByThread[name] = perS;
        w.Total += perS;
    }
    return w;
}

// Watches the process's wake-ups from Begin to End.
struct WakeupMeter {
    void Begin()
    {
        Start = Clock::now();
        Before = VoluntarySwitchesByThread();
    }
    Wakeups End() const
    {
        const double seconds = std::chrono::duration<double>(Clock::now() - Start).count();
        return WakeupsBetween(Before, VoluntarySwitchesByThread(), seconds);
    }
    Clock::time_point Start;
    std::map<std::string, long long> Before;
};

// Records each tick's lateness and ends the loop after the last one.
struct Recorder {
    Recorder(milliseconds period, int ticks) : Period(period), Wanted(ticks) {}

    // Called just before the timer starts. The schedule's start is taken
    // after the meter's first look at every thread's counters: that look
    // reads /proc and takes from 0.05 ms to several ms (the first one in the
    // process is slow), which would otherwise count as lateness of every tick.
    void Begin()
    {
        Meter.Begin();
        Start = Clock::now();
    }

    // True after the last tick.
    bool Tick()
    {
        const Clock::time_point now = Clock::now();
        const Clock::time_point ideal = Start + Period * static_cast<int>(LatenessUs.size() + 1);
        LatenessUs.push_back(std::chrono::duration<double, std::micro>(now - ideal).count());
        if (static_cast<int>(LatenessUs.size()) < Wanted)
            return false;
        Woken = Meter.End(); // before the timer stops, while its threads all live
        Loop.quit();
        return true;
    }

    const milliseconds Period;
    const int Wanted;
    WakeupMeter Meter;
    Clock::time_point Start;
    std::vector<double> LatenessUs;
    Wakeups Woken;
    QEventLoop Loop;
};

struct Run {
    std::vector<double> LatenessUs;
    Wakeups Woken;
};

Run ZentTimerRun(milliseconds period, int ticks)
{
    Recorder r(period, ticks);
    TZentTimer timer(nullptr);
    timer.SetInterval(static_cast<std::uint32_t>(period.count()));
    timer.SetOnTimer([&](TObject*) {
        if (r.Tick())
            timer.SetEnabled(false);
    });
    r.Begin();
    timer.SetEnabled(true);
    r.Loop.exec();
    return {r.LatenessUs, r.Woken};
}

Run QTimerRun(milliseconds period, int ticks)
{
    Recorder r(period, ticks);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(period);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (r.Tick())
            timer.stop();
    });
    r.Begin();
    timer.start();
    r.Loop.exec();
    return {r.LatenessUs, r.Woken};
}

double Ratio(double a, double b)
{
    return b != 0 ? a / b : 0;
}

void PrintRow(int periodMs, int ticks, const char* name, const Figures& f, const Wakeups& w)
{
    std::printf("%6d ms %6d  %-22s %10.1f %10.1f %10.1f %10.1f   ", periodMs, ticks, name, f.Median, f.P99, f.Max,
                w.Total);
    for (const auto& [thread, perS] : w.ByThread)
        std::printf(" %s %.1f", thread.c_str(), perS);
    std::printf("\n");
}

void Lateness(int periodMs, int ticks)
{
    const Run zentRun = ZentTimerRun(milliseconds(periodMs), ticks);
    const Run qtRun = QTimerRun(milliseconds(periodMs), ticks);
    const Figures zent = Summarize(zentRun.LatenessUs);
    const Figures qt = Summarize(qtRun.LatenessUs);
    PrintRow(periodMs, ticks, "TZentTimer", zent, zentRun.Woken);
    PrintRow(periodMs, ticks, "QTimer (PreciseTimer)", qt, qtRun.Woken);
    const double ticksPerS = 1000.0 / periodMs;
    const double wakesPerTick = zentRun.Woken.Total / ticksPerS;
    const double ratio = Ratio(zent.Median, qt.Median);
    std::printf("%17s  ratio of medians TZentTimer/QTimer: %.2f; goal median at most 300 and at most 0.5 x "
                "QTimer's: %s; p99 < 2000: %s\n",
                "", ratio, zent.Median <= 300 && ratio <= 0.5 ? "met" : "missed", zent.P99 < 2000 ? "met" : "missed");
    std::printf("%17s  wake-ups per tick TZentTimer %.2f, QTimer %.2f; goal at most 2: %s\n", "", wakesPerTick,
                qtRun.Woken.Total / ticksPerS, wakesPerTick <= 2.05 ? "met" : "missed");
}

// CPU time and voluntary context switches (wake-ups) of the whole process
// per second, with the main thread idle in its event loop.
struct Cost {
    double CpuMsPerS, WakeupsPerS;
};

Cost IdleCost(milliseconds window)
{
    timespec cpu0, cpu1;
    WakeupMeter meter;
    meter.Begin();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
    QEventLoop loop;
    QTimer::singleShot(window, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = std::chrono::duration<double>(Clock::now() - meter.Start).count();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
    const double cpuMs = (cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
    return {cpuMs / seconds, meter.End().Total};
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
    // The toolkit's application object installs the wake hook that runs the
    // handed-over ticks in Qt's event loop, as in the program.
    TApplication app(argc, argv);

    std::printf("Tick lateness on the main thread against enable time + k * period, microseconds;\n"
                "wake-ups per second of the process over the same ticks, and of each thread\n");
    std::printf("%9s %6s  %-22s %10s %10s %10s %10s    %s\n", "period", "ticks", "timer", "median", "p99", "max",
                "wake-ups/s", "by thread");
    Lateness(50, 200);
    Lateness(333, 30);
    CpuCost();
    return 0;
}
