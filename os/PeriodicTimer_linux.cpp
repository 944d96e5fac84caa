// Each armed timer is a timerfd on CLOCK_MONOTONIC (the clock of
// std::chrono::steady_clock) with an absolute first expiry and a period, read by a detached thread of its own. The kernel keeps
// the schedule: a read returns as soon as one or more deadlines have passed,
// so a late call is followed by one call, not by one per missed deadline.
//
// A timer stays in the table until its thread ends, so a disarm from another
// thread can wait for a call in progress even when that call disarmed its own
// timer first. A disarm waits for the call only, not for the thread to end:
// a thread not yet started or asleep in its read makes no call after the mark.
#include "PeriodicTimer.h"

#include <pthread.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct Timer {
    Timer(std::uint32_t id, int fd, PeriodicTimerCallback callback, void* user)
        : Id(id), Fd(fd), Callback(callback), User(user) {}
    ~Timer() { close(Fd); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const std::uint32_t Id;
    const int Fd; // closed with the last reference, never while a disarm uses it
    const PeriodicTimerCallback Callback;
    void* const User;
    std::thread::id Thread; // the calling thread, once it runs
    bool Disarmed = false;
    bool InCall = false;
};

struct Registry {
    std::mutex Mutex;
    std::condition_variable CallEnded;
    std::map<std::uint32_t, std::shared_ptr<Timer>> Timers;
    std::uint32_t LastId = 0;
};

// Never destroyed: timer threads may still be leaving while the process ends.
Registry& R()
{
    static Registry* registry = new Registry;
    return *registry;
}

timespec ToTimespec(std::chrono::nanoseconds ns)
{
    return {static_cast<time_t>(ns.count() / 1000000000), static_cast<long>(ns.count() % 1000000000)};
}

// Makes a blocked read return at once: an absolute expiry long past fires now.
void WakeReader(const Timer& t)
{
    const itimerspec past{{0, 0}, {0, 1}};
    timerfd_settime(t.Fd, TFD_TIMER_ABSTIME, &past, nullptr);
}

std::uint32_t NextFreeId(Registry& r)
{
    do
        ++r.LastId;
    while (r.LastId == 0 || r.Timers.count(r.LastId));
    return r.LastId;
}

// False once disarmed; otherwise the timer is in a call until EndCall.
bool BeginCall(Timer& t)
{
    std::lock_guard lock(R().Mutex);
    t.InCall = !t.Disarmed;
    return t.InCall;
}

void EndCall(Timer& t)
{
    {
        std::lock_guard lock(R().Mutex);
        t.InCall = false;
    }
    R().CallEnded.notify_all();
}

void RunTimer(std::shared_ptr<Timer> t)
{
    pthread_setname_np(pthread_self(), "lv-periodic");
    {
        std::lock_guard lock(R().Mutex);
        t->Thread = std::this_thread::get_id();
    }
    for (;;) {
        std::uint64_t expirations;
        const ssize_t n = read(t->Fd, &expirations, sizeof expirations);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || !BeginCall(*t))
            break;
        t->Callback(t->Id, t->User);
        EndCall(*t);
    }
    std::lock_guard lock(R().Mutex);
    t->Disarmed = true;
    R().Timers.erase(t->Id);
}

} // namespace

std::uint32_t ArmPeriodicTimer(std::uint32_t periodMs, PeriodicTimerCallback callback, void* user,
                               std::chrono::steady_clock::time_point start)
{
    if (periodMs == 0 || !callback)
        return 0;
    const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (fd < 0)
        return 0;
    const std::chrono::milliseconds period(periodMs);
    const itimerspec schedule{ToTimespec(period), ToTimespec((start + period).time_since_epoch())};
    if (timerfd_settime(fd, TFD_TIMER_ABSTIME, &schedule, nullptr) != 0) {
        close(fd);
        return 0;
    }

    Registry& r = R();
    std::shared_ptr<Timer> t;
    {
        std::lock_guard lock(r.Mutex);
        t = std::make_shared<Timer>(NextFreeId(r), fd, callback, user);
        r.Timers.emplace(t->Id, t);
    }
    try {
        std::thread(RunTimer, t).detach();
    } catch (const std::system_error&) {
        std::lock_guard lock(r.Mutex);
        r.Timers.erase(t->Id);
        return 0;
    }
    return t->Id;
}

void DisarmPeriodicTimer(std::uint32_t id)
{
    Registry& r = R();
    std::unique_lock lock(r.Mutex);
    const auto it = r.Timers.find(id);
    if (it == r.Timers.end())
        return;
    const std::shared_ptr<Timer> t = it->second;
    if (!t->Disarmed) {
        t->Disarmed = true;
        WakeReader(*t);
    }
    if (t->Thread == std::this_thread::get_id())
        return;
    r.CallEnded.wait(lock, [&] { return !t->InCall; });
}
