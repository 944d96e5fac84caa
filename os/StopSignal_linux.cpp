#include "os/StopSignal.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t Requested = 0;

void OnStop(int)
{
    Requested = 1;
}

} // namespace

void CatchStopRequests()
{
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking wait returns early and the caller looks at the
    // flag. A closed terminal (SIGHUP) stops as Ctrl+C does, so the interface
    // is still switched back to output only.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &action, nullptr);
    // A closed output pipe is reported by the write, not by ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested()
{
    return Requested != 0;
}

void StopCleanupDone()
{
    // A signal only sets the flag; main ends the process when it is done.
}

// A stop signal interrupts a waiting write by itself (no SA_RESTART).
void OutputWriteBegins() {}
void OutputWriteEnds() {}
