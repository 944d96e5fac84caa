// Thread priorities on Windows: each level reaches the thread named by its
// id as the system's own level of the same rank.
#include "os/ThreadPriority.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <future>
#include <thread>

namespace {

// Looks the thread up by id rather than by handle, just as the code under test is given it. If the
// thread can't be opened, the result is THREAD_PRIORITY_ERROR_RETURN, which equals none of the
// levels in the table, so a failed lookup shows up as a mismatch.
int LevelOf(long threadId)
{
    const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(threadId));
    const int level = thread ? GetThreadPriority(thread) : THREAD_PRIORITY_ERROR_RETURN;
    if (thread)
        CloseHandle(thread);
    return level;
}

TEST(ThreadPriority, EachLevelReachesTheThreadAsTheSystemsLevel)
{
    const std::pair<TThreadPriority, int> cases[] = {
        {tpIdle, THREAD_PRIORITY_IDLE},
        {tpLowest, THREAD_PRIORITY_LOWEST},
        {tpLower, THREAD_PRIORITY_BELOW_NORMAL},
        {tpNormal, THREAD_PRIORITY_NORMAL},
        {tpHigher, THREAD_PRIORITY_ABOVE_NORMAL},
        {tpHighest, THREAD_PRIORITY_HIGHEST},
        {tpTimeCritical, THREAD_PRIORITY_TIME_CRITICAL},
    };
    // The worker publishes its id and then blocks on `done`, so it is still alive while the levels
    // are applied and read back. `done` has to be set before the join, or the join would wait
    // forever.
    std::promise<long> id;
    std::promise<void> done;
    std::thread worker([&] {
        id.set_value(CurrentThreadSystemId());
        done.get_future().wait();
    });
    const long workerId = id.get_future().get();
    for (const auto& [priority, level] : cases) {
        EXPECT_TRUE(ApplyThreadPriority(workerId, priority)) << priority;
        EXPECT_EQ(LevelOf(workerId), level) << priority;
    }
    done.set_value();
    worker.join();
    EXPECT_FALSE(ApplyThreadPriority(0, tpNormal)) << "no thread has id 0";
}

} // namespace
