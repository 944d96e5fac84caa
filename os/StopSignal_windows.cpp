#include "os/StopSignal.h"

#include <atomic>
#include <mutex>
#include <windows.h>

namespace {

// The system gives the handler of a close, log-off or shut-down event about
// 5 s before it ends the process anyway; a wait a little shorter still lets
// the process end as the event asked when its clean-up hangs.
constexpr DWORD CleanupWaitMs = 4500;
// After Ctrl+C or Ctrl+Break: how long an output write that begins may still
// be cut short here. Main sees the request within a read of the interface
// (0.1 s) and from then on cuts the writer's waiting write short itself
// (CutOutputWriteShort) until the writer is done.
constexpr DWORD CutWritesMs = 1000;
constexpr DWORD CutEveryMs = 10;

std::atomic<bool> Requested{false};
// Manual reset: once the clean-up is done every later event returns at once.
HANDLE CleanupFinished = nullptr;

// Whether a thread is inside an output write, and which, so that a cancel
// never reaches anything else a thread waits for (a read of the interface).
std::mutex WriteState;
bool InOutputWrite = false;
DWORD WritingThreadId = 0;
HANDLE WritingThread = nullptr;

void CutWaitingWrite()
{
    std::lock_guard lock(WriteState);
    if (InOutputWrite && WritingThread)
        CancelSynchronousIo(WritingThread); // nothing pending: nothing happens
}

// Cuts the writing thread's output writes short until the clean-up is done or
// `ms` have passed: a write may begin just after one cancel went out.
void CutOutputWritesFor(DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += CutEveryMs) {
        CutWaitingWrite();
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
    // The handle is kept while the same thread writes (the dump's writer
    // thread, line after line).
    if (WritingThreadId == GetCurrentThreadId())
        return;
    if (WritingThread)
        CloseHandle(WritingThread);
    WritingThread = nullptr;
    WritingThreadId = GetCurrentThreadId();
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &WritingThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
}

void OutputWriteEnds()
{
    std::lock_guard lock(WriteState);
    InOutputWrite = false;
}

void CutOutputWriteShort()
{
    if (Requested)
        CutWaitingWrite();
}
