// The timer's worker thread. It only arms and disarms the periodic timer and
// otherwise sleeps on the wake event. Each tick runs, on the main thread, the
// call it was made with; it knows nothing of the timer component that drives
// it (timer/ZentTimer.h), so the two do not depend on each other.
//
// The thread can be stopped and resumed: it is stopped (Suspended) from its
// creation until the first Resume, and again after every Suspend. A stopped
// thread does not stop where it is; it stops at the next of the two places
// where it honours the state: when its wait on the wake event ends, and
// before every arming. One Resume lets it run, however many Suspends came
// before. A thread terminated before it first runs ends without Execute.
//
// When the periodic timer cannot be armed, the thread says so once on
// standard error and tries again after a pause (ArmingRetryDelay); a Suspend
// or Terminate ends the pause at once, a successful arming ends the series.
#pragma once

#include "os/ThreadPriority.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct AutoResetEvent;

// The timer's tick on its way to the main thread. One at a time: while a tick
// waits for the main thread or its handler runs, the deadlines that pass are
// dropped, so ticks never pile up behind a busy main thread and a handler
// that runs ProcessMessages is never entered again by its own timer.
struct TPendingTick {
    explicit TPendingTick(std::function<void()> onTick) : OnTick(std::move(onTick)) {}
    std::atomic<bool> Waiting{false};
    std::function<void()> OnTick; // main thread only; empty once the worker is gone
};

class TZentTimerThread {
public:
    // Starts the thread, stopped; every tick runs onTick on the main thread.
    // Throws std::system_error when it cannot.
    explicit TZentTimerThread(std::function<void()> onTick);
    // Joins the thread; it must have been terminated and resumed (WaitFor).
    // Ticks still on their way to the main thread then do nothing.
    ~TZentTimerThread();
    TZentTimerThread(const TZentTimerThread&) = delete;
    TZentTimerThread& operator=(const TZentTimerThread&) = delete;

    void Suspend();
    void Resume();
    bool Suspended() const;
    void Terminate();
    bool Terminated() const;

    // Waits until the thread has ended. On the main thread it runs the
    // handed-over calls meanwhile: a tick may wait for the main thread while
    // the thread waits for that tick's callback to end.
    void WaitFor();

    // Read back as written, also where the system refused to apply it.
    TThreadPriority Priority() const;
    void SetPriority(TThreadPriority Value);

    // The armed periodic timer, 0 = none. Written by the worker, cleared by
    // the callback of that very timer only, so a callback of an old period
    // never clears the id of a newer one.
    std::atomic<std::uint32_t> FTimerID{0};
    // Written on the main thread, read by the worker when it arms.
    std::atomic<std::uint32_t> FInterval{1000};
    // When the timer was last enabled: the periodic timer counts its periods
    // from there, so the worker's own wake-up does not delay the ticks.
    std::atomic<std::chrono::steady_clock::time_point> FEnabledAt{};
    AutoResetEvent* FEvent = nullptr;
    // Shared with the ticks handed over and not run yet, which may outlive
    // the timer.
    const std::shared_ptr<TPendingTick> FTick;

private:
    void Run();
    void Execute();
    // Stops while Suspended; false once terminated.
    bool Proceed();
    // How many Suspends and Terminates so far.
    std::uint64_t Interruptions() const;
    // Sleeps for the pause before the next arming, or until a Suspend or a
    // Terminate that came after the given count of them.
    void PauseBeforeRetry(std::chrono::milliseconds pause, std::uint64_t interruptionsBefore);

    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    bool FSuspended = true;
    bool FTerminated = false;
    bool FFinished = false;
    std::uint64_t FInterruptions = 0;
    long FSystemId = 0; // 0 until the thread runs
    TThreadPriority FPriority = tpNormal;
    std::thread FThread;
};

// The pause before the next try to arm the periodic timer after the given
// number of failed armings in a row (at least 1): 10 ms after the first,
// twice as long after each further one, never more than 1 s.
std::chrono::milliseconds ArmingRetryDelay(unsigned failuresInARow);

// The periodic timer's callback; user is the worker. A stopped worker's
// timer is disarmed here, at its first call after the stop, without a tick.
// Otherwise the tick is handed to the main thread, unless the last one has
// not run yet, and the call returns at once: the thread that calls all
// periodic timers never waits for the main thread.
void TimerCallback(std::uint32_t id, void* user);
