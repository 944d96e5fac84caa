#include "os/StopSignal.h"

#include <atomic>
#include <csignal>
#include <initializer_list>
#include <mutex>
#include <pthread.h>

namespace {

// Set by the handler on whichever thread the signal lands and read by every
// thread: an atomic that needs no lock is safe in a signal handler.
std::atomic<bool> Requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The thread inside an output write, for CutOutputWriteShort.
std::mutex WriteState;
bool InOutputWrite = false;
pthread_t WritingThread{};

void OnStop(int)
{
    Requested = true;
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
    return Requested;
}

void StopCleanupDone()
{
    // A signal only sets the flag; main ends the process when it is done.
}

// A stop signal that lands on the writing thread interrupts its waiting
// write by itself (no SA_RESTART); CutOutputWriteShort sends it there.
void OutputWriteBegins()
{
    std::lock_guard lock(WriteState);
    InOutputWrite = true;
    WritingThread = pthread_self();
}

void OutputWriteEnds()
{
    std::lock_guard lock(WriteState);
    InOutputWrite = false;
}

void CutOutputWriteShort()
{
    // Only once a stop was requested, so SIGINT is caught (a flag, which is
    // set already) and cannot end the process.
    if (!Requested)
        return;
    std::lock_guard lock(WriteState);
    if (InOutputWrite)
        pthread_kill(WritingThread, SIGINT);
}
