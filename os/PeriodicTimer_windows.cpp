// One service thread serves every armed timer. It keeps each timer's next
// deadline on the steady clock, sleeps on a waitable timer until the earliest
// one, and makes the due call itself; arming or disarming wakes it through an
// event so that it plans again. The waitable timer is the high-resolution kind
// where the system has it; elsewhere the system timer's resolution is raised
// to 1 ms while the service runs, so that plain waitable timers are precise.
//
// Calls of different timers never overlap, since one thread makes them all.
// A disarm from another thread waits while the service is inside that timer's
// call; the service thread itself never waits, whatever it disarms.
#include "PeriodicTimer.h"

#include <windows.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
    std::uint32_t Id;
    Clock::duration Period;
    Clock::time_point Next; // the next deadline of the schedule
    PeriodicTimerCallback Callback;
    void* User;
};

struct Service {
    std::mutex Mutex;
    std::condition_variable CallEnded;
    std::map<std::uint32_t, Timer> Timers;
    std::uint32_t LastId = 0;
    std::uint32_t InCall = 0; // the timer whose call runs now, or 0
    std::thread::id Thread;
    HANDLE Waitable = nullptr;
    HANDLE Wake = nullptr; // auto-reset: set by arm and disarm
    bool Started = false;
};

// Never destroyed: the service thread runs until the process ends.
Service& S()
{
    static Service* service = new Service;
    return *service;
}

std::uint32_t NextFreeId(Service& s)
{
    do
        ++s.LastId;
    while (s.LastId == 0 || s.Timers.count(s.LastId));
    return s.LastId;
}

// The first deadline of the schedule after `now`.
Clock::time_point FirstDeadlineAfter(const Timer& t, Clock::time_point now)
{
    if (t.Next > now)
        return t.Next;
    const auto missed = (now - t.Next) / t.Period + 1;
    return t.Next + missed * t.Period;
}

// Sleeps until `deadline` or until arm/disarm sets the wake event.
void SleepUntil(Service& s, Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
    if (left.count() <= 0)
        return;
    // Relative due time: negative, in units of 100 ns, rounded up so that the
    // wake-up is never early.
    LARGE_INTEGER due;
    due.QuadPart = -((left.count() + 99) / 100);
    if (!SetWaitableTimer(s.Waitable, &due, 0, nullptr, nullptr, FALSE)) {
        WaitForSingleObject(s.Wake, static_cast<DWORD>(left.count() / 1000000 + 1));
        return;
    }
    const HANDLE handles[] = {s.Wake, s.Waitable};
    WaitForMultipleObjects(2, handles, FALSE, INFINITE);
}

void Serve()
{
    Service& s = S();
    std::unique_lock lock(s.Mutex);
    for (;;) {
        const Clock::time_point now = Clock::now();
        Timer* earliest = nullptr;
        for (auto& [id, t] : s.Timers)
            if (!earliest || t.Next < earliest->Next)
                earliest = &t;
        if (!earliest) {
            lock.unlock();
            WaitForSingleObject(s.Wake, INFINITE);
            lock.lock();
            continue;
        }
        if (earliest->Next > now) {
            const Clock::time_point deadline = earliest->Next;
            lock.unlock();
            SleepUntil(s, deadline);
            lock.lock();
            continue;
        }
        // Due: one call however many deadlines have passed, and the schedule
        // goes on at its first deadline after now.
        earliest->Next = FirstDeadlineAfter(*earliest, now);
        const Timer call = *earliest;
        s.InCall = call.Id;
        lock.unlock();
        call.Callback(call.Id, call.User);
        lock.lock();
        s.InCall = 0;
        s.CallEnded.notify_all();
    }
}

// Creates the waitable timer, the wake event and the thread once; false with
// errno set when the system has no room for one of them.
bool StartService(Service& s)
{
    if (s.Started)
        return true;
    if (!s.Waitable) {
        s.Waitable = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        if (!s.Waitable) {
            s.Waitable = CreateWaitableTimerW(nullptr, FALSE, nullptr);
            if (s.Waitable)
                timeBeginPeriod(1); // kept for the life of the process
        }
    }
    if (!s.Wake)
        s.Wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!s.Waitable || !s.Wake) {
        errno = ENOMEM;
        return false;
    }
    try {
        std::thread thread(Serve);
        s.Thread = thread.get_id();
        thread.detach();
    } catch (const std::system_error& e) {
        errno = e.code().value();
        return false;
    }
    s.Started = true;
    return true;
}

} // namespace

std::uint32_t ArmPeriodicTimer(std::uint32_t periodMs, PeriodicTimerCallback callback, void* user,
                               Clock::time_point start)
{
    if (periodMs == 0 || !callback) {
        errno = EINVAL;
        return 0;
    }
    Service& s = S();
    std::uint32_t id;
    {
        std::lock_guard lock(s.Mutex);
        if (!StartService(s))
            return 0;
        const std::chrono::milliseconds period(periodMs);
        id = NextFreeId(s);
        s.Timers.emplace(id, Timer{id, period, start + period, callback, user});
    }
    SetEvent(s.Wake);
    return id;
}

void DisarmPeriodicTimer(std::uint32_t id)
{
    Service& s = S();
    std::unique_lock lock(s.Mutex);
    if (s.Timers.erase(id) > 0)
        SetEvent(s.Wake);
    // Also a call that disarmed its own timer is waited for.
    if (s.InCall != id || s.Thread == std::this_thread::get_id())
        return;
    s.CallEnded.wait(lock, [&] { return s.InCall != id; });
}
