// The queue of handed-over calls. A worker's call waits in the queue on the
// worker's own stack; the main thread is woken by the hook its front end
// installed (the Qt one posts an event that every event loop on the main
// thread delivers, modal dialogs' loops included). Without a hook nothing
// wakes the main thread: the calls wait for its next CheckSynchronize.
#include "base/Synchronize.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace {

struct QueuedCall {
    explicit QueuedCall(const std::function<void()>& call) : Call(&call) {}
    const std::function<void()>* Call;
    bool Detached = false; // handed over by Queue: freed after it ran
    bool Done = false;
    std::exception_ptr Error; // rethrown in the thread that handed the call over
};

// A call nobody waits for lives on the heap with its own copy of the call,
// and is freed once it has run.
struct DetachedCall : QueuedCall {
    explicit DetachedCall(std::function<void()> call) : QueuedCall(Own), Own(std::move(call)) { Detached = true; }
    std::function<void()> Own;
};

std::mutex Mutex;
std::condition_variable CallRan;
// Never destroyed: calls handed over by Queue may still wait in it when the
// process ends, and stay reachable from here.
std::deque<QueuedCall*>& Pending = *new std::deque<QueuedCall*>;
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
    if (Pending.empty())
        return nullptr;
    QueuedCall* item = Pending.front();
    Pending.pop_front();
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
        Pending.push_back(&item);
        ++Wakes;
    }
    QueueChanged.notify_all();
    WakeMainThread();
    std::unique_lock lock(Mutex);
    CallRan.wait(lock, [&] { return item.Done; });
    if (item.Error)
        std::rethrow_exception(item.Error);
}

void Queue(std::function<void()> call)
{
    if (IsMainThread()) {
        try {
            call();
        } catch (...) {}
        return;
    }
    auto* item = new DetachedCall(std::move(call));
    {
        std::lock_guard lock(Mutex);
        Pending.push_back(item);
        ++Wakes;
    }
    QueueChanged.notify_all();
    WakeMainThread();
}

bool CheckSynchronize()
{
    if (!IsMainThread())
        return false;
    bool ranAny = false;
    // One at a time, so a call that runs an event loop (a modal dialog, a
    // ProcessMessages) lets the calls behind it run inside that loop.
    while (QueuedCall* item = TakeOldest()) {
        ranAny = true;
        if (item->Detached) {
            try {
                (*item->Call)();
            } catch (...) {}
            delete static_cast<DetachedCall*>(item);
            continue;
        }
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
