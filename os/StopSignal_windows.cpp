#include "os/StopSignal.h"

#include <atomic>
#include <windows.h>

namespace {

// The system gives the handler of a close, log-off or shut-down event about
// 5 s before it ends the process anyway; a wait a little shorter still lets
// the process end as the event asked when its clean-up hangs.
constexpr DWORD CleanupWaitMs = 4500;

std::atomic<bool> Requested{false};
// Manual reset: once the clean-up is done every later event returns at once.
HANDLE CleanupFinished = nullptr;

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        Requested = true;
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The process ends when this returns: hold it until main has
        // switched the interface back and written its summary.
        Requested = true;
        WaitForSingleObject(CleanupFinished, CleanupWaitMs);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void CatchStopRequests()
{
    if (!CleanupFinished)
        CleanupFinished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool StopRequested()
{
    return Requested;
}

void StopCleanupDone()
{
    if (CleanupFinished)
        SetEvent(CleanupFinished);
}
