#include "ZentTimer.h"

#include "ZentTimerThread.h"
#include "os/AutoResetEvent.h"
#include "base/SysUtils.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <system_error>

namespace {

// Lets a worker that never ran end without arming anything, and frees it.
void EndUnstartedWorker(TZentTimerThread* thread)
{
    thread->Terminate();
    thread->Resume();
    thread->WaitFor();
    delete thread;
}

} // namespace

TZentTimer::TZentTimer(TComponent* AOwner) : TComponent(AOwner)
{
    try {
        FTimerThread = new TZentTimerThread([this] { DoTimer(); });
    } catch (const std::system_error& e) {
        throw Exception(std::string("The timer's worker thread could not be created: ") + e.what());
    }
    FTimerThread->FEvent = CreateAutoResetEvent();
    if (!FTimerThread->FEvent) {
        const int error = errno;
        EndUnstartedWorker(FTimerThread);
        FTimerThread = nullptr;
        throw Exception(std::string("The timer's wake event could not be created: ") + std::strerror(error));
    }
}

TZentTimer::~TZentTimer()
{
    FEnabled = false; // a tick already handed over is dropped
    FTimerThread->Terminate();
    SetAutoResetEvent(FTimerThread->FEvent);
    if (FTimerThread->Suspended())
        FTimerThread->Resume();
    FTimerThread->WaitFor();
    CloseAutoResetEvent(FTimerThread->FEvent);
    delete FTimerThread;
}

void TZentTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return; // enabling a running timer keeps its period
    FEnabled = Value;
    if (Value) {
        if (FTimerThread->FInterval != 0) {
            // The worker wakes inside its wait and re-arms at once, counting
            // the first period from now.
            FTimerThread->FEnabledAt = std::chrono::steady_clock::now();
            SetAutoResetEvent(FTimerThread->FEvent);
            FTimerThread->Resume();
        }
    } else {
        FTimerThread->Suspend();
    }
}

std::uint32_t TZentTimer::Interval() const
{
    return FTimerThread->FInterval;
}

void TZentTimer::SetInterval(std::uint32_t Value)
{
    if (Value == FTimerThread->FInterval)
        return;
    const bool wasEnabled = FEnabled;
    SetEnabled(false);
    FTimerThread->FInterval = Value;
    SetEnabled(wasEnabled);
}

TThreadPriority TZentTimer::ThreadPriority() const
{
    return FTimerThread->Priority();
}

void TZentTimer::SetThreadPriority(TThreadPriority Value)
{
    FTimerThread->SetPriority(Value);
}

void TZentTimer::DoTimer()
{
    if (!FEnabled || !FOnTimer || (ComponentState() & csDestroying))
        return;
    // A copy: the handler may assign another OnTimer while it runs.
    const TNotifyEvent handler = FOnTimer;
    try {
        handler(this);
    } catch (...) {
        // A tick's failure is nobody's to see.
    }
}
