#include "os/SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

enum class Wait { Ready, TimedOut, Failed };

// Waits until the port is ready for `events` or the deadline passes. A port
// that hung up counts as ready, so the next read or write reports it.
Wait WaitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return Wait::TimedOut;
        pollfd p{fd, events, 0};
        const int r = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
        if (r < 0 && errno != EINTR)
            return Wait::Failed;
        if (r <= 0)
            continue;
        if ((p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & events))
            return Wait::Failed;
        return Wait::Ready;
    }
}

bool HungUp(int fd)
{
    pollfd p{fd, 0, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL));
}

// What would change the bytes on their way: echo, line editing, signal
// characters, XON/XOFF, CR/LF translation, stripping, parity, fewer than 8 bits.
bool IsRaw(const termios& t)
{
    return !(t.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN)) &&
        !(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | PARMRK)) && !(t.c_oflag & OPOST) &&
        (t.c_cflag & CSIZE) == CS8 && !(t.c_cflag & PARENB);
}

// Sets the port raw and reads the settings back, since a port may take them
// without error and keep some of its own (a driver's limits, locked settings).
// 0, the system's error number, or SerialPortKeptCookedMode.
int MakeRaw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return errno;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~(CSTOPB | CRTSCTS);
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    // Non-blocking reads then answer EAGAIN when nothing waits (with VMIN 0
    // they would answer 0, like a hang-up).
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, B57600);
    cfsetospeed(&t, B57600);
    if (tcsetattr(fd, TCSANOW, &t) != 0)
        return errno;
    termios taken{};
    if (tcgetattr(fd, &taken) != 0)
        return errno;
    return IsRaw(taken) ? 0 : SerialPortKeptCookedMode;
}

// The lock is advisory: it keeps out whoever asks for it, a second Lumivane
// first of all, root included. A file system without such locks keeps no one
// out, and that is no reason to refuse the port.
int LockForThisProgram(int fd)
{
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return EBUSY;
    ioctl(fd, TIOCEXCL); // every terminal takes it
    return 0;
}

void Unlock(int fd)
{
    ioctl(fd, TIOCNXCL);
    flock(fd, LOCK_UN);
}

int Fail(int fd, int cause, int& error)
{
    close(fd);
    error = cause;
    return -1;
}

} // namespace

bool IsSerialPortName(const std::string& name)
{
    return name.find('/') != std::string::npos;
}

int OpenSerialPort(const std::string& path, int& error)
{
    // No controlling terminal: a hang-up must not send this process SIGHUP.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (!isatty(fd))
        return Fail(fd, ENOTTY, error);
    if (const int cause = LockForThisProgram(fd); cause != 0)
        return Fail(fd, cause, error);
    if (const int cause = MakeRaw(fd); cause != 0) {
        Unlock(fd);
        return Fail(fd, cause, error);
    }
    tcflush(fd, TCIOFLUSH);
    return fd;
}

void CloseSerialPort(int fd)
{
    if (fd < 0)
        return;
    Unlock(fd);
    close(fd);
}

bool ReadSerialPort(int fd, unsigned char* buffer, std::size_t count, std::chrono::milliseconds timeout,
                    std::size_t& received)
{
    const auto deadline = Clock::now() + timeout;
    received = 0;
    while (received < count) {
        const ssize_t n = read(fd, buffer + received, count - received);
        if (n > 0) {
            received += static_cast<std::size_t>(n);
            continue;
        }
        // An empty read is a hang-up, or nothing yet where the port kept VMIN 0.
        if (n == 0 && HungUp(fd))
            return false;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        const Wait w = WaitFor(fd, POLLIN, deadline);
        if (w == Wait::TimedOut)
            return true;
        if (w == Wait::Failed)
            return false;
    }
    return true;
}

bool WriteSerialPort(int fd, const unsigned char* buffer, std::size_t count, std::chrono::milliseconds timeout,
                     std::size_t& written)
{
    const auto deadline = Clock::now() + timeout;
    written = 0;
    while (written < count) {
        const ssize_t n = write(fd, buffer + written, count - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        const Wait w = WaitFor(fd, POLLOUT, deadline);
        if (w == Wait::TimedOut)
            return true;
        if (w == Wait::Failed)
            return false;
    }
    return true;
}

bool SerialPortWaiting(int fd, std::size_t& waiting)
{
    int n = 0;
    if (HungUp(fd) || ioctl(fd, FIONREAD, &n) != 0)
        return false;
    waiting = static_cast<std::size_t>(n);
    return true;
}

bool PurgeSerialPort(int fd)
{
    return !HungUp(fd) && tcflush(fd, TCIOFLUSH) == 0;
}

std::string SerialOpenFailureText(int cause)
{
    return cause == SerialPortKeptCookedMode ? "The port kept echo, line editing or XON/XOFF" : std::strerror(cause);
}

const char* SerialOpenFailureHint(int cause)
{
    switch (cause) {
    case EACCES:
    case EPERM:
        return "this user may not use the port: install Lumivane's package, whose udev rule gives the user at "
               "the computer access, or join the dialout group (sudo adduser $USER dialout, then log in again)";
    case EBUSY:
        return "another program is using the port; end it and start Lumivane again";
    case ENOENT: // the path names nothing: mistyped, or an interface not plugged in
        return "no port has this path: check its name (ls /dev/ttyUSB* lists the interfaces' ports), or plug the "
               "interface in";
    case ENODEV:
    case ENXIO: // the device behind the path has gone
        return "the port is gone; plug the interface in again";
    case ENOTTY:
        return "this is no serial port";
    case SerialPortKeptCookedMode:
        return "it would echo received bytes back to the interface; see stty -a -F on the port";
    default:
        return nullptr;
    }
}
