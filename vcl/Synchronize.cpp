// The queue of handed-over calls. A worker's call waits in the queue on the
// worker's own stack; the main thread is woken by the hook its front end
// installed (the Qt one posts an event that every event loop on the main
// thread delivers, modal dialogs' loops included). Without a hook nothing
// wakes the main thread: the calls wait for its next CheckSynchronize.
#include "Synchronize.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace {

struct QueuedCall {
    explicit QueuedCall(const std::function<void()>& call) : Call(&call) {}
    const std::function<void()>* Call;
    bool Done = false;
    std::exception_ptr Error; // rethrown in the thread that handed the call over
};

std::mutex Mutex;
std::condition_variable CallRan;
std::deque<QueuedCall*> Queue;
// For RunSynchronizeUntil: a call was queued, or its condition may hold now.
std::condition_variable QueueChanged;
unsigned long long Wakes = 0;
std::function<void()> WakeHook; // guarded by Mutex

// Static initialisation runs on the thread that starts the program.
const std::thread::id MainThreadId = std::this_thread::get_id();

void WakeMainThread()
{
    std::function<void()> wake;
    {
        std::lock_guard lock(Mutex);
        wake = WakeHook;
    }
    if (wake)
        wake();
}

QueuedCall* TakeOldest()
{
    std::lock_guard lock(Mutex);
    if (Queue.empty())
        return nullptr;
    QueuedCall* item = Queue.front();
    Queue.pop_front();
    return item;
}

} // namespace

std::function<void()> SetSynchronizeWakeHook(std::function<void()> wake)
{
    std::lock_guard lock(Mutex);
    std::swap(WakeHook, wake);
    return wake;
}

bool IsMainThread()
{
    return std::this_thread::get_id() == MainThreadId;
}

void Synchronize(const std::function<void()>& call)
{
    if (IsMainThread()) {
        call();
        return;
    }
    QueuedCall item(call);
    {
        std::lock_guard lock(Mutex);
        Queue.push_back(&item);
        ++Wakes;
    }
    QueueChanged.notify_all();
    WakeMainThread();
    std::unique_lock lock(Mutex);
    CallRan.wait(lock, [&] { return item.Done; });
    if (item.Error)
        std::rethrow_exception(item.Error);
}

bool CheckSynchronize()
{
    if (!IsMainThread())
        return false;
    bool ranAny = false;
    // One at a time, so a call that runs an event loop (a modal dialog, a
    // ProcessMessages) lets the calls behind it run inside that loop.
    while (QueuedCall* item = TakeOldest()) {
        try {
            (*item->Call)();
        } catch (...) {
            item->Error = std::current_exception();
        }
        {
            std::lock_guard lock(Mutex);
            item->Done = true;
        }
        CallRan.notify_all();
        ranAny = true;
    }
    return ranAny;
}

void RunSynchronizeUntil(const std::function<bool()>& done)
{
    for (;;) {
        unsigned long long seen;
        {
            std::lock_guard lock(Mutex);
            seen = Wakes;
        }
        CheckSynchronize();
        if (done())
            return;
        // Anything queued or woken since `seen` ends the sleep at once.
        std::unique_lock lock(Mutex);
        QueueChanged.wait(lock, [&] { return Wakes != seen; });
    }
}

void WakeSynchronizeWaiter()
{
    {
        std::lock_guard lock(Mutex);
        ++Wakes;
    }
    QueueChanged.notify_all();
}
