// The hand-over of calls to the main thread without any window: the wake
// hook a console front end installs, and its own loop running the calls.
#include "base/Synchronize.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A console program's loop: sleeps until the hook wakes it, then runs the
// handed-over calls.
class ConsoleLoop {
public:
    ConsoleLoop()
    {
        FPrevious = SetSynchronizeWakeHook([this] {
            {
                std::lock_guard lock(FMutex);
                ++FWakes;
            }
            FWoken.notify_all();
        });
    }
    ~ConsoleLoop() { SetSynchronizeWakeHook(std::move(FPrevious)); }

    // Waits for a wake, then runs what is queued (a later call may already
    // be among it). Returns the number of wakes seen so far.
    unsigned RunOnce()
    {
        std::unique_lock lock(FMutex);
        FWoken.wait(lock, [this] { return FWakes > FHandled; });
        FHandled = FWakes;
        lock.unlock();
        CheckSynchronize();
        return FHandled;
    }

private:
    std::function<void()> FPrevious;
    std::mutex FMutex;
    std::condition_variable FWoken;
    unsigned FWakes = 0;
    unsigned FHandled = 0;
};

} // namespace

TEST(SynchronizeWakeHook, EachHandedOverCallWakesTheLoopAndRunsOnTheMainThread)
{
    ConsoleLoop loop;
    std::vector<std::string> events;
    std::mutex eventsMutex;
    const auto note = [&](std::string e) {
        std::lock_guard lock(eventsMutex);
        events.push_back(std::move(e));
    };
    std::thread worker([&] {
        for (int i = 1; i <= 3; ++i) {
            Synchronize(
                [&, i] { note(std::string(IsMainThread() ? "main" : "worker") + " runs " + std::to_string(i)); });
            note("worker resumes " + std::to_string(i));
        }
    });
    // Every call's wake comes before the call can run, so the third wake
    // means all three were handed over.
    while (loop.RunOnce() < 3) {}
    CheckSynchronize();
    worker.join();
    EXPECT_EQ(events,
              (std::vector<std::string>{"main runs 1", "worker resumes 1", "main runs 2", "worker resumes 2",
                                        "main runs 3", "worker resumes 3"}));
}

TEST(SynchronizeWakeHook, SettingAHookReturnsThePreviousOne)
{
    int first = 0;
    auto before = SetSynchronizeWakeHook([&] { ++first; });
    auto mine = SetSynchronizeWakeHook(std::move(before));
    ASSERT_TRUE(mine);
    mine();
    EXPECT_EQ(first, 1);
}
