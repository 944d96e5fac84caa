// One service thread ("lv-timers") calls every armed timer. It is started by
// the first arming and ended when the process exits. Each timer is a timerfd
// on CLOCK_MONOTONIC (the clock of std::chrono::steady_clock) with an absolute
// first expiry and a period, so the kernel keeps each schedule; the service
// thread sleeps in one epoll_wait on all of them. A read of a due timerfd
// returns how many deadlines passed and clears them, so deadlines missed while
// calls ran give one call, not one per deadline.
//
// Arming and disarming only add a timer to the table and the epoll set, or
// take it out; the sleeping service thread is not woken for that. The table
// is looked up before every call, so a disarmed timer is never called; a
// disarm from another thread while the service thread is in that timer's call
// waits for the call to end.
#include "PeriodicTimer.h"

#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

struct Timer {
    Timer(int fd, PeriodicTimerCallback callback, void* user) : Fd(fd), Callback(callback), User(user) {}
    ~Timer() { close(Fd); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const int Fd; // closed with the last reference, never during a read
    const PeriodicTimerCallback Callback;
    void* const User;
};

// The epoll entry of the stop event; timers are entered by their ids, never 0.
constexpr std::uint64_t StopEntry = 0;

class Service {
public:
    std::uint32_t Arm(int fd, PeriodicTimerCallback callback, void* user);
    void Disarm(std::uint32_t id);
    // Stops the service thread after its current call and lets it go.
    void End();

private:
    // False with errno set when the service cannot start.
    bool StartLocked();
    void Run();
    // Calls the timer once if one of its deadlines has passed and it is still armed.
    void CallIfDue(std::uint32_t id);
    std::uint32_t NextFreeIdLocked();

    std::mutex Mutex;
    std::condition_variable Changed; // a call ended, or the thread finished
    std::map<std::uint32_t, std::shared_ptr<Timer>> Timers;
    std::uint32_t LastId = 0;
    std::uint32_t InCall = 0; // the timer whose callback runs now, 0 = none
    int Epoll = -1;
    int StopEvent = -1;
    std::thread Thread;
    std::thread::id ThreadId;
    bool Ended = false;
    bool Finished = false;
};

// Never destroyed: Disarm may still be called while the process ends.
Service& TheService()
{
    static Service* service = new Service;
    return *service;
}

struct EndServiceAtExit {
    ~EndServiceAtExit() { TheService().End(); }
};

timespec ToTimespec(std::chrono::nanoseconds ns)
{
    return {static_cast<time_t>(ns.count() / 1000000000), static_cast<long>(ns.count() % 1000000000)};
}

bool Service::StartLocked()
{
    if (Thread.joinable())
        return true;
    if (Ended) {
        errno = ESHUTDOWN; // the process is ending
        return false;
    }
    Epoll = epoll_create1(EPOLL_CLOEXEC);
    StopEvent = Epoll < 0 ? -1 : eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event stop{};
    stop.events = EPOLLIN;
    stop.data.u64 = StopEntry;
    if (Epoll < 0 || StopEvent < 0 || epoll_ctl(Epoll, EPOLL_CTL_ADD, StopEvent, &stop) != 0) {
        const int error = errno;
        for (int* fd : {&Epoll, &StopEvent})
            if (*fd >= 0)
                close(std::exchange(*fd, -1));
        errno = error;
        return false; // tried again at the next arming
    }
    try {
        Thread = std::thread([this] { Run(); });
    } catch (const std::system_error& e) {
        close(std::exchange(Epoll, -1));
        close(std::exchange(StopEvent, -1));
        errno = e.code().value();
        return false;
    }
    ThreadId = Thread.get_id();
    static EndServiceAtExit endAtExit;
    return true;
}

std::uint32_t Service::NextFreeIdLocked()
{
    do
        ++LastId;
    while (LastId == 0 || Timers.count(LastId));
    return LastId;
}

std::uint32_t Service::Arm(int fd, PeriodicTimerCallback callback, void* user)
{
    auto timer = std::make_shared<Timer>(fd, callback, user);
    std::lock_guard lock(Mutex);
    if (StartLocked()) {
        const std::uint32_t id = NextFreeIdLocked();
        epoll_event entry{};
        entry.events = EPOLLIN;
        entry.data.u64 = id;
        if (epoll_ctl(Epoll, EPOLL_CTL_ADD, fd, &entry) == 0) {
            Timers.emplace(id, std::move(timer));
            return id;
        }
    }
    const int error = errno;
    timer.reset(); // closes the descriptor
    errno = error;
    return 0;
}

void Service::Disarm(std::uint32_t id)
{
    std::unique_lock lock(Mutex);
    if (const auto it = Timers.find(id); it != Timers.end()) {
        epoll_ctl(Epoll, EPOLL_CTL_DEL, it->second->Fd, nullptr);
        Timers.erase(it); // its fd closes once a call in progress lets go of it
    }
    if (std::this_thread::get_id() != ThreadId) // inside a callback no other call runs
        Changed.wait(lock, [&] { return InCall != id; });
}

void Service::CallIfDue(std::uint32_t id)
{
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard lock(Mutex);
        const auto it = Timers.find(id);
        if (it == Timers.end())
            return; // disarmed since epoll_wait reported it
        std::uint64_t expirations;
        if (read(it->second->Fd, &expirations, sizeof expirations) != sizeof expirations)
            return; // no deadline has passed
        timer = it->second;
        InCall = id;
    }
    timer->Callback(id, timer->User);
    {
        std::lock_guard lock(Mutex);
        InCall = 0;
    }
    Changed.notify_all();
}

void Service::Run()
{
    pthread_setname_np(pthread_self(), "lv-timers");
    constexpr int MaxEvents = 16;
    epoll_event events[MaxEvents];
    bool stop = false;
    while (!stop) {
        const int n = epoll_wait(Epoll, events, MaxEvents, -1);
        if (n < 0 && errno != EINTR)
            break;
        for (int i = 0; i < n && !stop; ++i) {
            if (events[i].data.u64 == StopEntry)
                stop = true;
            else
                CallIfDue(static_cast<std::uint32_t>(events[i].data.u64));
        }
    }
    {
        std::lock_guard lock(Mutex);
        Finished = true;
    }
    Changed.notify_all();
}

void Service::End()
{
    std::unique_lock lock(Mutex);
    Ended = true;
    if (!Thread.joinable())
        return;
    const std::uint64_t one = 1;
    while (write(StopEvent, &one, sizeof one) < 0 && errno == EINTR) {}
    // A callback that ends the process cannot wait for itself; one that never
    // returns must not hold the exit up.
    const bool finished = std::this_thread::get_id() != ThreadId &&
        Changed.wait_for(lock, std::chrono::seconds(1), [&] { return Finished; });
    lock.unlock();
    if (finished)
        Thread.join();
    else
        Thread.detach();
}

} // namespace

std::uint32_t ArmPeriodicTimer(std::uint32_t periodMs, PeriodicTimerCallback callback, void* user,
                               std::chrono::steady_clock::time_point start)
{
    if (periodMs == 0 || !callback) {
        errno = EINVAL;
        return 0;
    }
    const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (fd < 0)
        return 0;
    const std::chrono::milliseconds period(periodMs);
    const itimerspec schedule{ToTimespec(period), ToTimespec((start + period).time_since_epoch())};
    if (timerfd_settime(fd, TFD_TIMER_ABSTIME, &schedule, nullptr) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return 0;
    }
    return TheService().Arm(fd, callback, user); // the timer owns the fd from here on
}

void DisarmPeriodicTimer(std::uint32_t id)
{
    if (id != 0)
        TheService().Disarm(id);
}
