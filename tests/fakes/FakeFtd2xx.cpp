/*
 * Answers the FT_* calls from memory, so device code can run without hardware. Each call fills in
 * a CallRecord, asks ScriptedStatus for a forced result, and does its own work only when that
 * result is FT_OK; calls on an open handle take this path through OnHandle. All of them end in
 * Finish, which logs the record before running hooks, so calls nested in a hook are logged after
 * the call that caused them. Devices, scripts, replies, hooks, log and timeouts share one State
 * behind S(), which tests fill through the FakeFtd2xx functions and empty with Reset.
 */
#include "fakes/FakeFtd2xx.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

namespace FakeFtd2xx {
namespace {

struct FakeDevice {
    std::string serial;
    std::string description;
    FT_HANDLE handle = 0; // 0 while closed
};

struct State {
    // The position in this vector is the device index. Devices are only appended, so an index
    // holds until Reset.
    std::vector<FakeDevice> devices;
    // Consumed from the front, one status a call; alwaysStatuses is looked at only when the queue
    // for that kind is empty.
    std::map<Call, std::deque<FT_STATUS>> nextStatuses;
    std::map<Call, FT_STATUS> alwaysStatuses;
    std::deque<std::string> replies;
    std::map<Call, Hook> hooks;
    std::map<Call, std::deque<Hook>> nextHooks;
    std::vector<CallRecord> calls;
    DWORD readTimeout = 0;
    DWORD writeTimeout = 0;
};

State& S()
{
    static State state;
    return state;
}

// Outlives Reset(), so a handle kept from an earlier test never names a
// device opened later.
FT_HANDLE NewHandle()
{
    static FT_HANDLE last = 0x100;
    return ++last;
}

// A queued FT_OK counts as a status too, and lets one call through a standing failure: after
// FailAlways(Write, FT_IO_ERROR) and FailNext(Write, FT_OK), the next write succeeds and the one
// after it fails.
FT_STATUS ScriptedStatus(Call kind)
{
    std::deque<FT_STATUS>& next = S().nextStatuses[kind];
    if (!next.empty()) {
        const FT_STATUS status = next.front();
        next.pop_front();
        return status;
    }
    const auto always = S().alwaysStatuses.find(kind);
    return always == S().alwaysStatuses.end() ? FT_OK : always->second;
}

// Logs the call, then runs its hooks (copies, so a hook may replace itself).
FT_STATUS Finish(const CallRecord& record)
{
    S().calls.push_back(record);
    std::deque<Hook>& next = S().nextHooks[record.Kind];
    if (!next.empty()) {
        const Hook once = std::move(next.front());
        // Removed before it runs, so a nested call of the same kind inside the hook doesn't run
        // the same hook again.
        next.pop_front();
        once(record);
    }
    // Looked up only after the one-time hook has run, so a hook set by that one already applies to
    // this call. An empty function stored by SetHook is skipped, which is how a standing hook is
    // turned off.
    const auto persistent = S().hooks.find(record.Kind);
    if (persistent != S().hooks.end() && persistent->second) {
        const Hook hook = persistent->second;
        hook(record);
    }
    // The record belongs to the calling FT_* function, so the status survives a hook that makes
    // further calls or even calls Reset.
    return record.Status;
}

FakeDevice* DeviceWithHandle(FT_HANDLE handle)
{
    // Closed devices hold handle 0, so without this check a call on handle 0 would match the first
    // closed device.
    if (handle == 0)
        return nullptr;
    for (FakeDevice& d : S().devices)
        if (d.handle == handle)
            return &d;
    return nullptr;
}

// The text as a caller sees it in a buffer of the given size.
std::string Visible(const std::string& text, std::size_t size)
{
    const std::string cut = text.substr(0, size);
    return cut.substr(0, cut.find('\0'));
}

// Writes the ending zero only where there is room: 8 characters in a 16-byte buffer put the zero
// at offset 8 and leave the rest untouched, while 16 or more leave no zero at all.
void CopyText(const std::string& text, void* buffer, std::size_t size)
{
    const std::size_t n = std::min(text.size(), size);
    std::memcpy(buffer, text.data(), n);
    if (n < size)
        static_cast<char*>(buffer)[n] = 0;
}

CallRecord Record(Call kind)
{
    CallRecord r;
    r.Kind = kind;
    return r;
}

// The flags must match exactly; one extra bit makes the call ListOther, which List refuses.
Call ListKind(DWORD flags)
{
    if (flags == FT_LIST_NUMBER_ONLY)
        return Call::ListCount;
    if (flags == (DWORD{FT_LIST_BY_INDEX} | FT_OPEN_BY_SERIAL_NUMBER))
        return Call::ListSerial;
    if (flags == (DWORD{FT_LIST_BY_INDEX} | FT_OPEN_BY_DESCRIPTION))
        return Call::ListDescription;
    return Call::ListOther;
}

FT_STATUS List(Call kind, DWORD index, void* pArg1, void* pArg2)
{
    if (kind == Call::ListCount) {
        if (pArg1 == nullptr)
            return FT_INVALID_PARAMETER;
        *static_cast<DWORD*>(pArg1) = static_cast<DWORD>(S().devices.size());
        return FT_OK;
    }
    if (kind == Call::ListOther || pArg2 == nullptr)
        return FT_INVALID_PARAMETER;
    if (index >= S().devices.size())
        return FT_DEVICE_NOT_FOUND;
    const FakeDevice& d = S().devices[index];
    if (kind == Call::ListSerial)
        CopyText(d.serial, pArg2, FT_SERIAL_NUMBER_SIZE);
    else
        CopyText(d.description, pArg2, FT_DESCRIPTION_SIZE);
    return FT_OK;
}

// Compares with the text a listing would give, so a device with an overlong serial is opened by
// the cut form. Among devices with equal names the first one wins, even if it is already open, so
// the second can't be reached by that name.
FakeDevice* DeviceNamed(const std::string& name, DWORD flags)
{
    for (FakeDevice& d : S().devices) {
        const std::string visible = flags == FT_OPEN_BY_SERIAL_NUMBER ? Visible(d.serial, FT_SERIAL_NUMBER_SIZE)
                                                                      : Visible(d.description, FT_DESCRIPTION_SIZE);
        if (visible == name)
            return &d;
    }
    return nullptr;
}

FT_STATUS Open(const std::string& name, DWORD flags, FT_HANDLE* pHandle)
{
    if ((flags != FT_OPEN_BY_SERIAL_NUMBER && flags != FT_OPEN_BY_DESCRIPTION) || pHandle == nullptr)
        return FT_INVALID_PARAMETER;
    FakeDevice* d = DeviceNamed(name, flags);
    if (d == nullptr)
        return FT_DEVICE_NOT_FOUND;
    if (d->handle != 0)
        return FT_DEVICE_NOT_OPENED;
    d->handle = NewHandle();
    *pHandle = d->handle;
    return FT_OK;
}

// With replies of 10 and 5 bytes queued, a read of 4 gets 4, a read of 20 then gets only the
// remaining 6, and the next read starts on the 5. An empty queued reply uses up one read that
// returns 0 bytes.
std::string TakeReply(DWORD wanted)
{
    std::deque<std::string>& replies = S().replies;
    if (replies.empty())
        return {};
    std::string& front = replies.front();
    const std::string taken = front.substr(0, wanted);
    front.erase(0, taken.size());
    if (front.empty())
        replies.pop_front();
    return taken;
}

// The status of a call on a handle: scripted, else invalid for a handle that
// names no open device, else what the call itself does.
template <typename Effect>
FT_STATUS OnHandle(CallRecord& r, Effect effect)
{
    r.Status = ScriptedStatus(r.Kind);
    // The effect runs only with a handle that names an open device. It may add to r, which its
    // lambda shares by reference, before Finish logs it.
    if (r.Status == FT_OK)
        r.Status = DeviceWithHandle(r.Handle) == nullptr ? FT_INVALID_HANDLE : effect();
    return Finish(r);
}

} // namespace

const char* CallName(Call kind)
{
    switch (kind) {
    case Call::ListCount:
        return "ListCount";
    case Call::ListSerial:
        return "ListSerial";
    case Call::ListDescription:
        return "ListDescription";
    case Call::ListOther:
        return "ListOther";
    case Call::OpenEx:
        return "OpenEx";
    case Call::Close:
        return "Close";
    case Call::Read:
        return "Read";
    case Call::Write:
        return "Write";
    case Call::ResetDevice:
        return "ResetDevice";
    case Call::SetTimeouts:
        return "SetTimeouts";
    case Call::GetQueueStatus:
        return "GetQueueStatus";
    }
    return "?";
}

void Reset()
{
    S() = State{};
}

DWORD AddDevice(std::string serial, std::string description)
{
    S().devices.push_back({std::move(serial), std::move(description)});
    return static_cast<DWORD>(S().devices.size() - 1);
}

// Repeated calls line up behind each other rather than replace: two of status A and then one of B
// give A, A, B.
void FailNext(Call kind, FT_STATUS status, unsigned times)
{
    S().nextStatuses[kind].insert(S().nextStatuses[kind].end(), times, status);
}

void FailAlways(Call kind, FT_STATUS status)
{
    S().alwaysStatuses[kind] = status;
}

void QueueRead(std::string bytes)
{
    S().replies.push_back(std::move(bytes));
}

std::size_t PendingReadBytes()
{
    std::size_t n = 0;
    for (const std::string& r : S().replies)
        n += r.size();
    return n;
}

void SetHook(Call kind, Hook hook)
{
    S().hooks[kind] = std::move(hook);
}

// Two hooks queued for one kind run on two successive calls, not both on the next one.
void HookNext(Call kind, Hook hook)
{
    S().nextHooks[kind].push_back(std::move(hook));
}

// Refers to the live log: it grows with later calls, and Reset or ClearCalls empties it.
// References to single records may dangle once another call is logged; CallsOf returns copies
// instead.
const std::vector<CallRecord>& Calls()
{
    return S().calls;
}

std::vector<CallRecord> CallsOf(Call kind)
{
    std::vector<CallRecord> out;
    std::copy_if(S().calls.begin(), S().calls.end(), std::back_inserter(out),
                 [kind](const CallRecord& r) { return r.Kind == kind; });
    return out;
}

// Includes writes that failed, because FT_Write records the bytes before its status is decided.
std::vector<std::string> Written()
{
    std::vector<std::string> frames;
    for (const CallRecord& c : CallsOf(Call::Write))
        frames.push_back(c.Bytes);
    return frames;
}

void ClearCalls()
{
    S().calls.clear();
}

// An index past the last device gives 0 as well, the same as a closed device.
FT_HANDLE OpenHandle(DWORD index)
{
    return index < S().devices.size() ? S().devices[index].handle : 0;
}

// The value is only stored for tests to check; reads in the fake return at once whatever it is.
DWORD ReadTimeout()
{
    return S().readTimeout;
}

DWORD WriteTimeout()
{
    return S().writeTimeout;
}

} // namespace FakeFtd2xx

using namespace FakeFtd2xx;

FT_STATUS FT_ListDevices(void* pArg1, void* pArg2, DWORD Flags)
{
    CallRecord r = Record(ListKind(Flags));
    r.Flags = Flags;
    r.Arg1 = pArg1;
    r.Arg2 = pArg2;
    // For these two kinds pArg1 carries the index itself in the pointer value and must not be
    // dereferenced; for ListCount it points to the count to fill.
    if (r.Kind == Call::ListSerial || r.Kind == Call::ListDescription)
        r.Index = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(pArg1));
    r.Status = ScriptedStatus(r.Kind);
    if (r.Status == FT_OK)
        r.Status = List(r.Kind, r.Index, pArg1, pArg2);
    return Finish(r);
}

FT_STATUS FT_OpenEx(void* pArg1, DWORD Flags, FT_HANDLE* pHandle)
{
    CallRecord r = Record(Call::OpenEx);
    r.Flags = Flags;
    r.Arg1 = pArg1;
    r.Arg2 = pHandle;
    // Copied before the status is decided, so the log also names the device in an open that
    // failed.
    if (pArg1 != nullptr)
        r.Bytes = static_cast<const char*>(pArg1);
    r.Status = ScriptedStatus(r.Kind);
    if (r.Status == FT_OK)
        r.Status = pArg1 == nullptr ? FT_INVALID_PARAMETER : Open(r.Bytes, Flags, pHandle);
    return Finish(r);
}

FT_STATUS FT_Close(FT_HANDLE ftHandle)
{
    CallRecord r = Record(Call::Close);
    r.Handle = ftHandle;
    return OnHandle(r, [&] {
        // OnHandle has already found the device, so the lookup can't give null here.
        DeviceWithHandle(ftHandle)->handle = 0;
        return FT_STATUS{FT_OK};
    });
}

FT_STATUS FT_Read(FT_HANDLE ftHandle, void* lpBuffer, DWORD dwBytesToRead, DWORD* lpBytesReturned)
{
    CallRecord r = Record(Call::Read);
    r.Handle = ftHandle;
    r.Arg1 = lpBuffer;
    r.Count = dwBytesToRead;
    return OnHandle(r, [&] {
        if (lpBuffer == nullptr || lpBytesReturned == nullptr)
            return FT_STATUS{FT_INVALID_PARAMETER};
        // Taken only after the pointer checks, so a call with a null argument leaves the queued
        // reply for the next read.
        r.Bytes = TakeReply(dwBytesToRead);
        std::memcpy(lpBuffer, r.Bytes.data(), r.Bytes.size());
        *lpBytesReturned = static_cast<DWORD>(r.Bytes.size());
        return FT_STATUS{FT_OK};
    });
}

FT_STATUS FT_Write(FT_HANDLE ftHandle, void* lpBuffer, DWORD dwBytesToWrite, DWORD* lpBytesWritten)
{
    CallRecord r = Record(Call::Write);
    r.Handle = ftHandle;
    r.Arg1 = lpBuffer;
    r.Count = dwBytesToWrite;
    if (lpBuffer != nullptr)
        r.Bytes.assign(static_cast<const char*>(lpBuffer), dwBytesToWrite);
    return OnHandle(r, [&] {
        if (lpBuffer == nullptr || lpBytesWritten == nullptr)
            return FT_STATUS{FT_INVALID_PARAMETER};
        *lpBytesWritten = dwBytesToWrite;
        return FT_STATUS{FT_OK};
    });
}

FT_STATUS FT_ResetDevice(FT_HANDLE ftHandle)
{
    CallRecord r = Record(Call::ResetDevice);
    r.Handle = ftHandle;
    return OnHandle(r, [] { return FT_STATUS{FT_OK}; });
}

FT_STATUS FT_SetTimeouts(FT_HANDLE ftHandle, ULONG ReadTimeout, ULONG WriteTimeout)
{
    CallRecord r = Record(Call::SetTimeouts);
    r.Handle = ftHandle;
    r.ReadTimeout = ReadTimeout;
    r.WriteTimeout = WriteTimeout;
    return OnHandle(r, [&] {
        S().readTimeout = ReadTimeout;
        S().writeTimeout = WriteTimeout;
        return FT_STATUS{FT_OK};
    });
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE ftHandle, DWORD* dwRxBytes)
{
    CallRecord r = Record(Call::GetQueueStatus);
    r.Handle = ftHandle;
    r.Arg1 = dwRxBytes;
    // The count covers every queued reply, while one FT_Read draws on the first alone: with 10 and
    // 5 bytes queued this reports 15, and emptying the queue takes at least two reads.
    return OnHandle(r, [&] {
        if (dwRxBytes == nullptr)
            return FT_STATUS{FT_INVALID_PARAMETER};
        *dwRxBytes = static_cast<DWORD>(PendingReadBytes());
        return FT_STATUS{FT_OK};
    });
}
