#include "os/OutputFailure.h"

#include <cerrno>
#include <windows.h>

bool OutputReaderGone(int error)
{
    if (error == EPIPE)
        return true;
    // The C runtime has no errno of its own for a pipe whose reader closed:
    // WriteFile's ERROR_NO_DATA ("the pipe is being closed"), or
    // ERROR_PIPE_NOT_CONNECTED where the pipe is the shell's of a Unix host
    // (Wine), becomes EINVAL.
    if (error != EINVAL)
        return false;
    const DWORD cause = GetLastError();
    return cause == ERROR_NO_DATA || cause == ERROR_BROKEN_PIPE || cause == ERROR_PIPE_NOT_CONNECTED;
}

bool OutputWriteInterrupted(int error)
{
    // No signal cuts a write short on Windows; a stop request's handler
    // cancels a write that waits (StopSignal), which the C runtime reports as
    // EINVAL with ERROR_OPERATION_ABORTED.
    return error == EINVAL && GetLastError() == ERROR_OPERATION_ABORTED;
}
