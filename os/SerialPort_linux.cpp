#include "os/SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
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

void MakeRaw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return;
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
    tcsetattr(fd, TCSANOW, &t);  // a port that refuses keeps its own settings
}

}  // namespace

int OpenSerialPort(const std::string& path)
{
    // No controlling terminal: a hang-up must not send this process SIGHUP.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!isatty(fd)) {
        close(fd);
        return -1;
    }
    MakeRaw(fd);
    tcflush(fd, TCIOFLUSH);
    return fd;
}

void CloseSerialPort(int fd)
{
    if (fd >= 0)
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
