#include "os/StopSignal.h"

#include <atomic>
#include <mutex>
#include <windows.h>

namespace {

// The system gives the handler of a close, log-off or shut-down event about
// 5 s before it ends the process anyway; a wait a little shorter still lets
// the process end as the event asked when its clean-up hangs.
constexpr DWORD CleanupWaitMs = 4500;
// After Ctrl+C or Ctrl+Break: how long a write the main thread begins may
// still be cut short. Main sees the request within a read of the interface
// (0.1 s) and writes nothing more than its summary after that.
constexpr DWORD CutWritesMs = 1000;
constexpr DWORD CutEveryMs = 10;

std::atomic<bool> Requested{false};
// Manual reset: once the clean-up is done every later event returns at once.
HANDLE CleanupFinished = nullptr;
HANDLE MainThread = nullptr;

// Whether the main thread is inside an output write, so that a cancel never
// reaches anything else it waits for (a read of the interface).
std::mutex WriteState;
bool InOutputWrite = false;

void CutOutputWriteShort()
{
    std::lock_guard lock(WriteState);
    if (InOutputWrite && MainThread)
        CancelSynchronousIo(MainThread); // nothing pending: nothing happens
}

// Cuts the main thread's output writes short until the clean-up is done or
// `ms` have passed: a write may begin just after one cancel went out.
void CutOutputWritesFor(DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += CutEveryMs) {
        CutOutputWriteShort();
        if (WaitForSingleObject(CleanupFinished, CutEveryMs) == WAIT_OBJECT_0)
            return;
    }
}

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        Requested = true;
        CutOutputWritesFor(CutWritesMs);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The process ends when this returns: hold it until main has
        // switched the interface back and written its summary.
        Requested = true;
        CutOutputWritesFor(CleanupWaitMs);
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
    if (!MainThread)
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &MainThread, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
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

void OutputWriteBegins()
{
    std::lock_guard lock(WriteState);
    InOutputWrite = true;
}

void OutputWriteEnds()
{
    std::lock_guard lock(WriteState);
    InOutputWrite = false;
}
