/*
 * Creates a raw pseudo-terminal and serves its master end without blocking, keeping the slave's
 * path in the caller's struct. Once the stop signals are installed they are blocked except inside
 * the ppoll wait, where the handler sets a flag and the wait ends with None. A caller therefore
 * loops over wait, then read or write, then the stop check.
 */
#include "os/PseudoTerminal.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Set by the handler and never cleared here, so a stop request stays in force.
volatile std::sig_atomic_t StopSignalled = 0;
// The signal mask to wait with: the stop signals let through.
sigset_t WaitMask;
bool WaitMaskSet = false;

void OnStopSignal(int)
{
    StopSignalled = 1;
}

void MakeRaw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
}

} // namespace

// On failure the descriptors opened so far stay in `t`, for ClosePseudoTerminal to close.
bool OpenPseudoTerminal(PseudoTerminal& t)
{
    t.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (t.master < 0 || grantpt(t.master) != 0 || unlockpt(t.master) != 0)
        return false;
    const char* name = ptsname(t.master);
    if (!name)
        return false;
    t.path = name;
    // Holding the slave open keeps the master from reporting a hang-up when another program closes
    // the path.
    t.slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (t.slave < 0)
        return false;
    MakeRaw(t.slave);
    return fcntl(t.master, F_SETFL, fcntl(t.master, F_GETFL) | O_NONBLOCK) == 0;
}

void ClosePseudoTerminal(PseudoTerminal& t)
{
    if (t.slave >= 0)
        close(t.slave);
    if (t.master >= 0)
        close(t.master);
    t.slave = t.master = -1;
}

TerminalEvent WaitPseudoTerminal(const PseudoTerminal& t, bool wantWrite,
                                 std::optional<std::chrono::microseconds> timeout)
{
    pollfd p{t.master, static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0};
    timespec ts{};
    if (timeout) {
        ts.tv_sec = static_cast<time_t>(timeout->count() / 1'000'000);
        // 2'500'000 µs becomes 2 s and 500'000'000 ns.
        ts.tv_nsec = static_cast<long>(timeout->count() % 1'000'000) * 1000;
    }
    // Stop signals are let through only while waiting here.
    if (ppoll(&p, 1, timeout ? &ts : nullptr, WaitMaskSet ? &WaitMask : nullptr) <= 0)
        return TerminalEvent::None;
    // Input goes before output: with both ready the caller gets Readable, and Writable only when
    // nothing waits to be read.
    if (p.revents & POLLIN)
        return TerminalEvent::Readable;
    if (p.revents & (POLLHUP | POLLERR)) {
        usleep(20'000); // not while the slave is held open; never spin
        return TerminalEvent::None;
    }
    return (p.revents & POLLOUT) ? TerminalEvent::Writable : TerminalEvent::None;
}

std::size_t ReadPseudoTerminal(const PseudoTerminal& t, std::uint8_t* buffer, std::size_t size)
{
    const ssize_t n = read(t.master, buffer, size);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::size_t WritePseudoTerminal(const PseudoTerminal& t, const std::uint8_t* data, std::size_t size)
{
    const ssize_t n = write(t.master, data, size);
    return n > 0 ? static_cast<std::size_t>(n) : 0; // full for now, or interrupted
}

// Blocks the stop signals outside the wait and keeps the mask to wait with.
void InstallTerminalStopSignals()
{
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(sig, &stop, nullptr);
        sigaddset(&blocked, sig);
    }
    std::signal(SIGPIPE, SIG_IGN);
    sigprocmask(SIG_BLOCK, &blocked, &WaitMask);
    // WaitMask holds the mask from before the block; taking the signals out lets them through even
    // if they were already blocked then.
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigdelset(&WaitMask, sig);
    WaitMaskSet = true;
}

bool TerminalStopRequested()
{
    return StopSignalled != 0;
}
