// The system's periodic timers and the auto-reset event: when calls come, on
// which thread, and what disarming guarantees.
#include "os/AutoResetEvent.h"
#include "os/PeriodicTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What a timer's calls saw, and an optional action run inside each call
// (given the call's number, counting from 1).
struct Calls {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::vector<Clock::time_point> Times;
    std::vector<std::uint32_t> Ids;
    std::vector<std::thread::id> Threads;
    std::function<void(std::uint32_t id, std::size_t n)> During;

    static void Callback(std::uint32_t id, void* user)
    {
        auto* self = static_cast<Calls*>(user);
        std::size_t n;
        {
            std::lock_guard lock(self->Mutex);
            self->Times.push_back(Clock::now());
            self->Ids.push_back(id);
            self->Threads.push_back(std::this_thread::get_id());
            n = self->Times.size();
        }
        if (self->During)
            self->During(id, n);
        self->Changed.notify_all();
    }

    std::size_t Count()
    {
        std::lock_guard lock(Mutex);
        return Times.size();
    }

    // True once n calls have come; false if they do not within a generous time.
    bool WaitFor(std::size_t n, Clock::duration limit = 10s)
    {
        std::unique_lock lock(Mutex);
        return Changed.wait_for(lock, limit, [&] { return Times.size() >= n; });
    }
};

void NoOp(std::uint32_t, void*) {}

TEST(PeriodicTimer, CallsOnItsOwnThreadWithItsIdAndValue)
{
    Calls calls;
    const std::uint32_t id = ArmPeriodicTimer(5, &Calls::Callback, &calls);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(calls.WaitFor(3));
    DisarmPeriodicTimer(id);

    std::lock_guard lock(calls.Mutex);
    for (std::size_t i = 0; i < calls.Ids.size(); ++i) {
        EXPECT_EQ(calls.Ids[i], id);
        EXPECT_NE(calls.Threads[i], std::this_thread::get_id());
        EXPECT_EQ(calls.Threads[i], calls.Threads[0]);
    }
}

#ifndef _WIN32
// Threads of this process with the given name (Linux: /proc lists them).
int ThreadsNamed(const std::string& name)
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        count += comm == name;
    }
    return count;
}
#endif

TEST(PeriodicTimer, OneThreadCallsAllTimersAndOutlivesThem)
{
    Calls a, b, later;
    const std::uint32_t idA = ArmPeriodicTimer(3, &Calls::Callback, &a);
    const std::uint32_t idB = ArmPeriodicTimer(5, &Calls::Callback, &b);
    ASSERT_TRUE(a.WaitFor(3));
    ASSERT_TRUE(b.WaitFor(3));
    DisarmPeriodicTimer(idA);
    DisarmPeriodicTimer(idB);
    const std::uint32_t idLater = ArmPeriodicTimer(5, &Calls::Callback, &later);
    ASSERT_TRUE(later.WaitFor(1));
    DisarmPeriodicTimer(idLater);

    std::scoped_lock lock(a.Mutex, b.Mutex, later.Mutex);
    EXPECT_EQ(b.Threads[0], a.Threads[0]);
    EXPECT_EQ(later.Threads[0], a.Threads[0]);
#ifndef _WIN32
    EXPECT_EQ(ThreadsNamed("lv-timers"), 1);
#endif
}

TEST(PeriodicTimer, ACallbackDisarmsAnotherTimerWithoutWaitingAndItIsNotCalledAgain)
{
    Calls victim, killer;
    const std::uint32_t victimId = ArmPeriodicTimer(2, &Calls::Callback, &victim);
    ASSERT_TRUE(victim.WaitFor(1));
    killer.During = [&](std::uint32_t, std::size_t n) {
        if (n == 1)
            DisarmPeriodicTimer(victimId);
    };
    const std::uint32_t killerId = ArmPeriodicTimer(5, &Calls::Callback, &killer);
    ASSERT_TRUE(killer.WaitFor(2)) << "the disarm from the callback hung";
    const std::size_t count = victim.Count();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(victim.Count(), count);
    DisarmPeriodicTimer(killerId);
}

TEST(PeriodicTimer, CallsComeAtDeadlinesOfTheArmingTimeNotAfterTheLastCall)
{
    // Each call takes most of the period. Deadlines counted from the arming
    // time are never early and do not add the calls' durations up: 30 periods
    // of 10 ms end near 300 ms. Sleeping one period after each call could not
    // make the 30th call before 30 periods plus the 29 calls before it, so
    // that is the bound, from the durations this run measured: a busy machine
    // that makes the calls longer moves it as far.
    Calls calls;
    Clock::duration spentInCalls{0};
    calls.During = [&](std::uint32_t, std::size_t n) {
        const Clock::time_point begin = Clock::now();
        std::this_thread::sleep_for(8ms);
        if (n < 30)
            spentInCalls += Clock::now() - begin;
    };
    const Clock::time_point start = Clock::now();
    const std::uint32_t id = ArmPeriodicTimer(10, &Calls::Callback, &calls);
    ASSERT_TRUE(calls.WaitFor(30));
    DisarmPeriodicTimer(id);

    std::lock_guard lock(calls.Mutex);
    for (std::size_t k = 1; k <= 30; ++k)
        EXPECT_GE(calls.Times[k - 1], start + k * 10ms) << "call " << k << " came early";
    EXPECT_LT(calls.Times[29], start + 30 * 10ms + spentInCalls) << "the calls' durations added up";
}

TEST(PeriodicTimer, DeadlinesMissedDuringALongCallGiveOneLateCall)
{
    // Period 10 ms; the first call (at 10 ms) takes 55 ms. The deadlines of
    // 20 to 60 ms give one call at once; later calls keep to the schedule, the
    // third at 70 ms or later. Catching up would call again at once instead.
    Calls calls;
    calls.During = [](std::uint32_t, std::size_t n) {
        if (n == 1)
            std::this_thread::sleep_for(55ms);
    };
    const Clock::time_point start = Clock::now();
    const std::uint32_t id = ArmPeriodicTimer(10, &Calls::Callback, &calls);
    ASSERT_TRUE(calls.WaitFor(6));
    DisarmPeriodicTimer(id);

    std::lock_guard lock(calls.Mutex);
    for (std::size_t k = 3; k <= 6; ++k)
        EXPECT_GE(calls.Times[k - 1], start + (k + 4) * 10ms) << "call " << k;
}

TEST(PeriodicTimer, AGivenStartPlacesTheScheduleAndPastDeadlinesGiveOneCall)
{
    // Armed 1750 ms after the start with a period of 500 ms: the deadlines of
    // 500 to 1500 ms give one call at once (counting from the arming time, it
    // could not come before a whole period after the arming), then calls come
    // at 2000, 2500, ... ms.
    Calls calls;
    const Clock::time_point start = Clock::now() - 1750ms;
    const Clock::time_point armed = Clock::now();
    const std::uint32_t id = ArmPeriodicTimer(500, &Calls::Callback, &calls, start);
    ASSERT_TRUE(calls.WaitFor(3));
    DisarmPeriodicTimer(id);

    std::lock_guard lock(calls.Mutex);
    EXPECT_LT(calls.Times[0], armed + 500ms) << "the past deadlines gave no call at once";
    for (std::size_t k = 2; k <= 3; ++k)
        EXPECT_GE(calls.Times[k - 1], start + (k + 2) * 500ms) << "call " << k;
}

TEST(PeriodicTimer, DisarmWaitsForTheCallInProgressAndNoCallFollows)
{
    for (const bool callDisarmsItselfFirst : {false, true}) {
        SCOPED_TRACE(callDisarmsItselfFirst ? "the call disarmed its own timer" : "plain call");
        std::atomic<bool> entered{false}, left{false};
        Calls calls;
        calls.During = [&](std::uint32_t id, std::size_t n) {
            if (n != 1)
                return;
            if (callDisarmsItselfFirst)
                DisarmPeriodicTimer(id);
            entered = true;
            std::this_thread::sleep_for(100ms);
            left = true;
        };
        const std::uint32_t id = ArmPeriodicTimer(5, &Calls::Callback, &calls);
        while (!entered)
            std::this_thread::sleep_for(1ms);
        DisarmPeriodicTimer(id);
        EXPECT_TRUE(left);

        const std::size_t count = calls.Count();
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(calls.Count(), count);
    }
}

TEST(PeriodicTimer, DisarmFromInsideTheCallbackMakesThatCallTheLast)
{
    Calls calls;
    calls.During = [](std::uint32_t id, std::size_t n) {
        if (n == 3)
            DisarmPeriodicTimer(id);
    };
    const std::uint32_t id = ArmPeriodicTimer(2, &Calls::Callback, &calls);
    ASSERT_TRUE(calls.WaitFor(3));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls.Count(), 3u);
    DisarmPeriodicTimer(id); // the last call may still be leaving
}

TEST(PeriodicTimer, IdsAreNotReusedAndStaleIdsAreIgnored)
{
    const std::uint32_t first = ArmPeriodicTimer(1000, NoOp, nullptr);
    DisarmPeriodicTimer(first);
    Calls calls;
    const std::uint32_t live = ArmPeriodicTimer(2, &Calls::Callback, &calls);
    EXPECT_GT(live, first);

    DisarmPeriodicTimer(first); // already disarmed
    DisarmPeriodicTimer(0);
    DisarmPeriodicTimer(live + 1000); // never armed
    const std::size_t count = calls.Count();
    EXPECT_TRUE(calls.WaitFor(count + 3)) << "a stale id disarmed a live timer";
    DisarmPeriodicTimer(live);
    DisarmPeriodicTimer(live);
}

TEST(PeriodicTimer, WhatCannotBeArmedGivesIdZeroAndSaysWhy)
{
    Calls calls;
    errno = 0;
    EXPECT_EQ(ArmPeriodicTimer(0, &Calls::Callback, &calls), 0u);
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
    EXPECT_EQ(ArmPeriodicTimer(10, nullptr, &calls), 0u);
    EXPECT_EQ(errno, EINVAL);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(calls.Count(), 0u);
}

// ---- the auto-reset event ---------------------------------------------------

// Counts the waits on an event that have returned, each on a thread of its own.
struct Waiters {
    explicit Waiters(AutoResetEvent* event, int count)
    {
        for (int i = 0; i < count; ++i)
            Threads.emplace_back([this, event] {
                WaitAutoResetEvent(event);
                ++Released;
            });
    }
    ~Waiters()
    {
        for (auto& t : Threads)
            t.join();
    }
    // Released once it has stopped changing for a generous while.
    int SettledCount()
    {
        std::this_thread::sleep_for(100ms);
        return Released;
    }
    std::atomic<int> Released{0};
    std::vector<std::thread> Threads;
};

TEST(AutoResetEvent, ASetWithNobodyWaitingStaysForTheNextWait)
{
    AutoResetEvent* event = CreateAutoResetEvent();
    ASSERT_NE(event, nullptr);
    SetAutoResetEvent(event);
    WaitAutoResetEvent(event); // returns at once
    CloseAutoResetEvent(event);
}

TEST(AutoResetEvent, SeveralSetsReleaseOneWait)
{
    AutoResetEvent* event = CreateAutoResetEvent();
    SetAutoResetEvent(event);
    SetAutoResetEvent(event);
    {
        Waiters waiters(event, 2);
        EXPECT_EQ(waiters.SettledCount(), 1);
        SetAutoResetEvent(event);
        EXPECT_EQ(waiters.SettledCount(), 2);
    }
    CloseAutoResetEvent(event);
}

TEST(AutoResetEvent, ANewEventIsNotSet)
{
    AutoResetEvent* event = CreateAutoResetEvent();
    {
        Waiters waiters(event, 1);
        EXPECT_EQ(waiters.SettledCount(), 0);
        SetAutoResetEvent(event);
    }
    CloseAutoResetEvent(event);
    CloseAutoResetEvent(nullptr);
}

} // namespace
