#include "ZentTimerThread.h"

#include "os/ThreadPriority.h"
#include "os/AutoResetEvent.h"
#include "os/PeriodicTimer.h"
#include "os/ThreadName.h"
#include "os/ThreadPriority.h"
#include "vcl/Synchronize.h"

TZentTimerThread::TZentTimerThread(TZentTimer* AOwner)
    : FOwner(AOwner), FTick(std::make_shared<TPendingTick>(AOwner))
{
    FThread = std::thread([this] { Run(); });
}

TZentTimerThread::~TZentTimerThread()
{
    if (FThread.joinable())
        FThread.join();
    FTick->Owner = nullptr;
}

void TZentTimerThread::Suspend()
{
    std::lock_guard lock(FMutex);
    FSuspended = true;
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
    std::lock_guard lock(FMutex);
    FTerminated = true;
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

// Every wake replaces the armed timer with a fresh one of the current period.
// An arming that fails is tried again at once; the stop before each arming
// ends that loop when the timer is disabled, termination when it is freed.
void TZentTimerThread::Execute()
{
    for (;;) {
        if (!Proceed())
            return;
        FTimerID = ArmPeriodicTimer(FInterval, TimerCallback, this, FEnabledAt);
        if (FTimerID != 0) {
            WaitAutoResetEvent(FEvent);
            Proceed();
        }
        if (const std::uint32_t id = FTimerID)
            DisarmPeriodicTimer(id); // waits for its callback in progress
        if (Terminated())
            return;
    }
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
        if (tick->Owner)
            tick->Owner->DoTimer();
        tick->Waiting = false;
    });
}
