#include "ZentTimerThread.h"

#include "os/AutoResetEvent.h"
#include "os/PeriodicTimer.h"
#include "os/ThreadName.h"
#include "os/ThreadPriority.h"
#include "base/Synchronize.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace {

void ReportArmingFailure(int error)
{
    std::fprintf(stderr, "lumivane: cannot start the periodic timer: %s; retrying\n",
                 std::generic_category().message(error).c_str());
}

} // namespace

TZentTimerThread::TZentTimerThread(std::function<void()> onTick)
    : FTick(std::make_shared<TPendingTick>(std::move(onTick)))
{
    FThread = std::thread([this] { Run(); });
}

TZentTimerThread::~TZentTimerThread()
{
    if (FThread.joinable())
        FThread.join();
    FTick->OnTick = nullptr;
}

void TZentTimerThread::Suspend()
{
    {
        std::lock_guard lock(FMutex);
        FSuspended = true;
        ++FInterruptions;
    }
    FChanged.notify_all(); // ends a pause before the next arming
}

void TZentTimerThread::Resume()
{
    {
        std::lock_guard lock(FMutex);
        FSuspended = false;
    }
    FChanged.notify_all();
}

bool TZentTimerThread::Suspended() const
{
    std::lock_guard lock(FMutex);
    return FSuspended;
}

void TZentTimerThread::Terminate()
{
    {
        std::lock_guard lock(FMutex);
        FTerminated = true;
        ++FInterruptions;
    }
    FChanged.notify_all(); // ends a pause before the next arming
}

bool TZentTimerThread::Terminated() const
{
    std::lock_guard lock(FMutex);
    return FTerminated;
}

void TZentTimerThread::WaitFor()
{
    const auto finished = [this] {
        std::lock_guard lock(FMutex);
        return FFinished;
    };
    if (IsMainThread()) {
        RunSynchronizeUntil(finished);
    } else {
        std::unique_lock lock(FMutex);
        FChanged.wait(lock, [this] { return FFinished; });
    }
    FThread.join();
}

TThreadPriority TZentTimerThread::Priority() const
{
    std::lock_guard lock(FMutex);
    return FPriority;
}

void TZentTimerThread::SetPriority(TThreadPriority Value)
{
    std::lock_guard lock(FMutex);
    FPriority = Value;
    if (FSystemId != 0)
        ApplyThreadPriority(FSystemId, Value);
}

void TZentTimerThread::Run()
{
    {
        std::lock_guard lock(FMutex);
        FSystemId = CurrentThreadSystemId();
        if (FPriority != tpNormal)
            ApplyThreadPriority(FSystemId, FPriority);
    }
    NameCurrentThread("lv-timer-worker");
    if (Proceed())
        Execute();
    {
        std::lock_guard lock(FMutex);
        FFinished = true;
    }
    FChanged.notify_all();
    WakeSynchronizeWaiter(); // a main thread in WaitFor runs handed-over calls meanwhile
}

bool TZentTimerThread::Proceed()
{
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [this] { return !FSuspended; });
    return !FTerminated;
}

std::uint64_t TZentTimerThread::Interruptions() const
{
    std::lock_guard lock(FMutex);
    return FInterruptions;
}

void TZentTimerThread::PauseBeforeRetry(std::chrono::milliseconds pause, std::uint64_t interruptionsBefore)
{
    std::unique_lock lock(FMutex);
    FChanged.wait_for(lock, pause, [&] { return FSuspended || FTerminated || FInterruptions != interruptionsBefore; });
}

// Every wake replaces the armed timer with a fresh one of the current period.
// An arming that fails is said once on standard error and tried again after a
// pause that grows with each failure in a row; disabling the timer or freeing
// it ends the pause at once, and the stop before each arming then holds the
// worker until the timer is enabled again.
void TZentTimerThread::Execute()
{
    unsigned failures = 0; // armings failed in a row
    for (;;) {
        if (!Proceed())
            return;
        const std::uint64_t interruptions = Interruptions();
        const std::uint32_t armed = ArmPeriodicTimer(FInterval, TimerCallback, this, FEnabledAt);
        const int error = errno;
        FTimerID = armed;
        if (armed != 0) {
            failures = 0;
            WaitAutoResetEvent(FEvent);
            Proceed();
        } else {
            if (failures++ == 0)
                ReportArmingFailure(error);
            PauseBeforeRetry(ArmingRetryDelay(failures), interruptions);
        }
        if (const std::uint32_t id = FTimerID)
            DisarmPeriodicTimer(id); // waits for its callback in progress
        if (Terminated())
            return;
    }
}

std::chrono::milliseconds ArmingRetryDelay(unsigned failuresInARow)
{
    constexpr std::chrono::milliseconds longest(1000);
    std::chrono::milliseconds pause(10);
    for (unsigned k = 1; k < failuresInARow && pause < longest; ++k)
        pause *= 2;
    return std::min(pause, longest);
}

void TimerCallback(std::uint32_t id, void* user)
{
    auto* thread = static_cast<TZentTimerThread*>(user);
    if (thread->Suspended()) {
        DisarmPeriodicTimer(id);
        std::uint32_t armed = id;
        thread->FTimerID.compare_exchange_strong(armed, 0);
        return;
    }
    const std::shared_ptr<TPendingTick>& tick = thread->FTick;
    if (tick->Waiting.exchange(true))
        return; // the last tick has not run yet: this deadline is dropped
    Queue([tick] {
        if (tick->OnTick)
            tick->OnTick();
        tick->Waiting = false;
    });
}
