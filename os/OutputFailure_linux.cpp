#include "os/OutputFailure.h"

#include <cerrno>

bool OutputReaderGone(int error)
{
    // With SIGPIPE ignored, a write to a pipe without a reader fails so.
    return error == EPIPE;
}

bool OutputWriteInterrupted(int error)
{
    // The stop signals are caught without SA_RESTART, so that a blocked write
    // returns and the program can look whether it should stop.
    return error == EINTR;
}
