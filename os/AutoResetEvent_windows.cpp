// A kernel auto-reset event: SetEvent on a set event changes nothing, and the
// wait that it releases takes it back to "not set".
#include "AutoResetEvent.h"

#include <windows.h>

#include <cerrno>
#include <new>

struct AutoResetEvent {
    HANDLE handle;
};

AutoResetEvent* CreateAutoResetEvent()
{
    const HANDLE handle = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!handle) {
        errno = ENOMEM;
        return nullptr;
    }
    auto* event = new (std::nothrow) AutoResetEvent{handle};
    if (!event) {
        CloseHandle(handle);
        errno = ENOMEM;
    }
    return event;
}

void SetAutoResetEvent(AutoResetEvent* event)
{
    SetEvent(event->handle);
}

void WaitAutoResetEvent(AutoResetEvent* event)
{
    WaitForSingleObject(event->handle, INFINITE);
}

void CloseAutoResetEvent(AutoResetEvent* event)
{
    if (!event)
        return;
    CloseHandle(event->handle);
    delete event;
}
