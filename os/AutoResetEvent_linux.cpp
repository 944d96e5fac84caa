// An eventfd counter: a write adds to it, a read returns it and clears it, so
// any number of Sets before a Wait release exactly that one Wait.
#include "AutoResetEvent.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>

struct AutoResetEvent {
    int fd;
};

AutoResetEvent* CreateAutoResetEvent()
{
    const int fd = eventfd(0, EFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto* event = new (std::nothrow) AutoResetEvent{fd};
    if (!event) {
        close(fd);
        errno = ENOMEM;
    }
    return event;
}

void SetAutoResetEvent(AutoResetEvent* event)
{
    const std::uint64_t one = 1;
    while (write(event->fd, &one, sizeof one) < 0 && errno == EINTR) {}
}

void WaitAutoResetEvent(AutoResetEvent* event)
{
    std::uint64_t count;
    while (read(event->fd, &count, sizeof count) < 0 && errno == EINTR) {}
}

void CloseAutoResetEvent(AutoResetEvent* event)
{
    if (!event)
        return;
    close(event->fd);
    delete event;
}
