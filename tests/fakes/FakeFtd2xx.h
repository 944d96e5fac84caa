// A scripted stand-in for the eight FT_* calls of ftd2xx/ftd2xx.h. A test
// links the `fakeftd2xx` library (defined in tests/device.cmake) INSTEAD of
// `ftd2xx`; the fake then defines FT_ListDevices, FT_OpenEx, ... itself.
// Main thread only, like the device layer it serves.
//
// What it models:
//   - Devices:  AddDevice(serial, description). Both are raw bytes. A serial of
//     16 bytes (a description of 64) fills the caller's buffer with no zero
//     byte; longer texts are cut to the buffer. Index = order of adding.
//   - Handles:  FT_OpenEx by serial number (flags 1) or description (flags 2)
//     gives a fresh handle (never 0, never reused); opening a device that is
//     already open answers FT_DEVICE_NOT_OPENED, an unknown one
//     FT_DEVICE_NOT_FOUND. FT_Close invalidates the handle. Every call on a
//     closed or never-opened handle (0 included) answers FT_INVALID_HANDLE.
//   - Reads:    QueueRead(bytes) appends one reply. Each FT_Read takes from the
//     first queued reply only: at most the wanted count, the rest stays for
//     the next read. Nothing queued: FT_OK with 0 bytes (a timed-out read).
//     FT_GetQueueStatus reports the bytes of all queued replies. FT_ResetDevice
//     leaves the queue alone (replies model what comes after any reset).
//   - Writes:   every FT_Write is logged with the bytes handed in and, on
//     success, reports them all as written.
//   - Statuses: FailNext(kind, status, times) makes the next `times` calls of
//     that kind return `status`; FailAlways(kind, status) makes every call of
//     that kind return it (FailAlways(kind, FT_OK) ends that). Scripted
//     failures come first (FailNext before FailAlways, before any handle
//     check) and have no effect at all: no output argument is written, no
//     reply is taken, no handle changes.
//   - Log:      Calls() lists every call in the order the calls were entered,
//     with its arguments and the status it returned.
//   - Hooks:    SetHook(kind, fn) runs fn for every call of that kind, HookNext
//     for the next one only. The hook runs inside the call, after its effect
//     and its log entry, before it returns; it may call the device layer
//     again (a nested click inside a read or write).
//   - Reset():  forgets all of it; call it in every fixture's SetUp.
//
// Example:
//   FakeFtd2xx::Reset();
//   FakeFtd2xx::AddDevice("LV055555", "DMX interface");
//   FakeFtd2xx::QueueRead(std::string("\x7E\x03\x05\x00...", n));
//   FakeFtd2xx::FailNext(FakeFtd2xx::Call::Write, FT_IO_ERROR);
//   FakeFtd2xx::HookNext(FakeFtd2xx::Call::Read, [](const auto&) { clickButton(); });
//   ... run the code under test ...
//   auto writes = FakeFtd2xx::CallsOf(FakeFtd2xx::Call::Write);
#pragma once

#include "ftd2xx/ftd2xx.h"

#include <functional>
#include <string>
#include <vector>

namespace FakeFtd2xx {

// The kinds of call. FT_ListDevices counts as one of four kinds by its flags.
enum class Call {
    ListCount, // FT_ListDevices, FT_LIST_NUMBER_ONLY
    ListSerial, // FT_ListDevices, FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER
    ListDescription, // FT_ListDevices, FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION
    ListOther, // FT_ListDevices, any other flags: FT_INVALID_PARAMETER
    OpenEx,
    Close,
    Read,
    Write,
    ResetDevice,
    SetTimeouts,
    GetQueueStatus,
};

const char* CallName(Call kind);

// One call as it was made. Fields a kind does not use stay 0 / empty.
struct CallRecord {
    Call Kind = Call::ListCount;
    FT_HANDLE Handle = 0; // the handle passed (Close, Read, ... GetQueueStatus)
    DWORD Flags = 0; // ListDevices, OpenEx
    DWORD Index = 0; // ListSerial / ListDescription: the index in pArg1
    const void* Arg1 = nullptr; // ListDevices pArg1, OpenEx pArg1, Read/Write buffer,
                                // GetQueueStatus count pointer
    const void* Arg2 = nullptr; // ListDevices pArg2, OpenEx handle pointer
    DWORD Count = 0; // Read: bytes wanted; Write: bytes to write
    DWORD ReadTimeout = 0; // SetTimeouts
    DWORD WriteTimeout = 0; // SetTimeouts
    std::string Bytes; // Write: the bytes handed in; Read: the bytes delivered;
                       // OpenEx: the zero-ended text pArg1 pointed at
    FT_STATUS Status = FT_OK; // what the call returned
};

using Hook = std::function<void(const CallRecord&)>;

void Reset();

// Adds a device; returns its index.
DWORD AddDevice(std::string serial, std::string description);

void FailNext(Call kind, FT_STATUS status, unsigned times = 1);
void FailAlways(Call kind, FT_STATUS status);

void QueueRead(std::string bytes);
// Bytes of all replies not yet read.
std::size_t PendingReadBytes();

void SetHook(Call kind, Hook hook);
void HookNext(Call kind, Hook hook);

const std::vector<CallRecord>& Calls();
std::vector<CallRecord> CallsOf(Call kind);
// The bytes of every FT_Write, in order.
std::vector<std::string> Written();
void ClearCalls();

// The handle of the device at index, or 0 when it is not open.
FT_HANDLE OpenHandle(DWORD index);
// Timeouts from the latest successful FT_SetTimeouts (0 before any).
DWORD ReadTimeout();
DWORD WriteTimeout();

} // namespace FakeFtd2xx
