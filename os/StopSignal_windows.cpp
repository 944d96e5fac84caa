#include "os/StopSignal.h"

#include <atomic>
#include <windows.h>

namespace {

std::atomic<bool> Requested{false};

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        Requested = true;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void CatchStopRequests()
{
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool StopRequested()
{
    return Requested;
}
