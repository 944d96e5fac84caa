// A stand-in for the maker's driver library, built as ftd2xx.dll: the eight
// calls with the library's C names, over three scripted devices.
//
//   DBL00001, DBL00002   open; bytes written come back to be read
//   DBLBROKEN            listed, but every open fails (FT_DEVICE_NOT_OPENED)
//
// Two writes are commands rather than data: "timeouts?" queues the device's
// timeouts as text ("R=<read>,W=<write>"), and "unplug" makes every later call
// on the device answer FT_IO_ERROR, as a device pulled out does.
//
// Own types: the program's ftd2xx.h declares the same names as C++ functions.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>

namespace {

using Status = std::uint32_t;
using Dword = std::uint32_t;
using Handle = std::uintptr_t;

constexpr Status Ok = 0;
constexpr Status InvalidHandle = 1;
constexpr Status DeviceNotFound = 2;
constexpr Status DeviceNotOpened = 3;
constexpr Status IoError = 4;
constexpr Status InvalidParameter = 6;

// The flags share one word: the high bits choose the kind of listing, the low bits the text
// wanted, so 0x40000001 asks for one serial number by index.
constexpr Dword ListNumberOnly = 0x80000000u;
constexpr Dword ListByIndex = 0x40000000u;
constexpr Dword BySerialNumber = 1;
constexpr Dword ByDescription = 2;

struct Entry {
    const char* serialNumber;
    const char* description;
    bool opens;
};

constexpr Entry Devices[] = {
    {"DBL00001", "Double interface A", true},
    {"DBL00002", "Double interface B", true},
    {"DBLBROKEN", "Double interface that cannot open", false},
};
constexpr Dword DeviceCount = sizeof Devices / sizeof Devices[0];

// State of one open handle, created by FT_OpenEx and deleted by FT_Close. It hangs on the handle,
// not on the Devices entry, so opening a serial number again starts with an empty queue, zero
// timeouts and unplugged false.
struct Open {
    std::deque<unsigned char> queue;
    std::uint32_t readTimeout = 0;
    std::uint32_t writeTimeout = 0;
    bool unplugged = false;
};

// Writes at most size bytes. The terminator is added only when room is left, so a text of size
// characters or more fills the buffer without one.
void CopyText(const char* text, char* buffer, std::size_t size)
{
    const std::size_t n = std::min(std::strlen(text), size);
    std::memcpy(buffer, text, n);
    if (n < size)
        buffer[n] = '\0';
}

// The handle is the address of an Open, so it is valid only from FT_OpenEx until FT_Close; callers
// rule out 0 first.
Open* Device(Handle h)
{
    return reinterpret_cast<Open*>(h);
}

} // namespace

#define EXPORT extern "C" __declspec(dllexport)

EXPORT Status FT_ListDevices(void* arg1, void* arg2, Dword flags)
{
    if (flags & ListNumberOnly) {
        *static_cast<Dword*>(arg1) = DeviceCount;
        return Ok;
    }
    if (!(flags & ListByIndex) || !arg2)
        return InvalidParameter;
    // For a listing by index, arg1 carries the number itself in the pointer's value and is not
    // dereferenced; 0 to 2 name a device.
    const auto index = static_cast<Dword>(reinterpret_cast<std::uintptr_t>(arg1));
    if (index >= DeviceCount)
        return DeviceNotFound;
    if (flags & BySerialNumber)
        CopyText(Devices[index].serialNumber, static_cast<char*>(arg2), 16);
    else if (flags & ByDescription)
        CopyText(Devices[index].description, static_cast<char*>(arg2), 64);
    else
        return InvalidParameter;
    return Ok;
}

EXPORT Status FT_OpenEx(void* arg1, Dword flags, Handle* handle)
{
    // The flags must equal BySerialNumber exactly, so opening by description is refused. On every
    // failure *handle is left untouched.
    if (flags != BySerialNumber || !arg1 || !handle)
        return InvalidParameter;
    for (const Entry& e : Devices)
        if (std::strcmp(e.serialNumber, static_cast<const char*>(arg1)) == 0) {
            if (!e.opens)
                return DeviceNotOpened;
            *handle = reinterpret_cast<Handle>(new Open);
            return Ok;
        }
    return DeviceNotFound;
}

EXPORT Status FT_Close(Handle h)
{
    if (!h)
        return InvalidHandle;
    // There is no unplugged check here, so a handle that answers IoError elsewhere can still be
    // closed and its state freed.
    delete Device(h);
    return Ok;
}

EXPORT Status FT_Read(Handle h, void* buffer, Dword count, Dword* received)
{
    if (!h)
        return InvalidHandle;
    Open& d = *Device(h);
    if (d.unplugged)
        return IoError;
    Dword n = 0;
    // Takes what is queued and returns at once, whatever the timeouts: with 3 bytes waiting and a
    // count of 10, *received is 3 and the status is Ok.
    for (; n < count && !d.queue.empty(); ++n) {
        static_cast<unsigned char*>(buffer)[n] = d.queue.front();
        d.queue.pop_front();
    }
    *received = n;
    return Ok;
}

EXPORT Status FT_Write(Handle h, void* buffer, Dword count, Dword* written)
{
    if (!h)
        return InvalidHandle;
    Open& d = *Device(h);
    if (d.unplugged)
        return IoError;
    // A command must be the whole write: "unplug" with one more byte, or split over two writes, is
    // queued as data.
    const std::string bytes(static_cast<const char*>(buffer), count);
    if (bytes == "timeouts?") {
        // The answer joins the queue behind bytes still unread; a fresh handle gives "R=0,W=0".
        const std::string text = "R=" + std::to_string(d.readTimeout) + ",W=" + std::to_string(d.writeTimeout);
        d.queue.insert(d.queue.end(), text.begin(), text.end());
    } else if (bytes == "unplug") {
        // This write itself still answers Ok; the next call sees the flag.
        d.unplugged = true;
    } else {
        d.queue.insert(d.queue.end(), bytes.begin(), bytes.end());
    }
    *written = count;
    return Ok;
}

EXPORT Status FT_ResetDevice(Handle h)
{
    if (!h)
        return InvalidHandle;
    if (Device(h)->unplugged)
        return IoError;
    // Drops unread bytes only; the timeouts stay as set.
    Device(h)->queue.clear();
    return Ok;
}

EXPORT Status FT_SetTimeouts(Handle h, std::uint32_t readTimeout, std::uint32_t writeTimeout)
{
    if (!h)
        return InvalidHandle;
    if (Device(h)->unplugged)
        return IoError;
    Device(h)->readTimeout = readTimeout;
    Device(h)->writeTimeout = writeTimeout;
    return Ok;
}

EXPORT Status FT_GetQueueStatus(Handle h, Dword* waiting)
{
    if (!h)
        return InvalidHandle;
    if (Device(h)->unplugged)
        return IoError;
    *waiting = static_cast<Dword>(Device(h)->queue.size());
    return Ok;
}
