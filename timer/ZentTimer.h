// A non-visual timer component whose period is measured by the system's
// high-resolution periodic timer, armed and disarmed by a worker thread, and
// whose ticks run on the main thread (handed over with Queue).
//
// Main thread only. The first tick comes one Interval after Enabled becomes
// true, then one every Interval. A deadline that passes while the last tick
// still waits for the main thread or runs there brings no tick of its own:
// ticks never pile up, and a handler is never entered again by its own
// timer's tick. A tick is delivered only if the timer is still enabled, has
// a handler and is not being destroyed when the main thread runs it. Destruction waits for the worker, running
// handed-over calls meanwhile; it must not happen inside the timer's own OnTimer handler.
#pragma once

#include "os/ThreadPriority.h"
#include "base/Classes.h"

#include <cstdint>

class TZentTimerThread;

class TZentTimer : public TComponent {
public:
    explicit TZentTimer(TComponent* AOwner);
    ~TZentTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    std::uint32_t Interval() const;
    void SetInterval(std::uint32_t Value);
    TNotifyEvent OnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent Value) { FOnTimer = std::move(Value); }
    TThreadPriority ThreadPriority() const;
    void SetThreadPriority(TThreadPriority Value);

    // Main thread: calls OnTimer if still enabled, assigned and not being
    // destroyed; an exception from the handler is discarded.
    void DoTimer();

private:
    TNotifyEvent FOnTimer;
    TZentTimerThread* FTimerThread = nullptr;
    bool FEnabled = false;
};
