// The timer component without any window: a console program's main thread
// runs the ticks in its own loop (RunSynchronizeUntil).
#include "os/AutoResetEvent.h"
#include "timer/ZentTimer.h"
#include "timer/ZentTimerThread.h"
#include "base/Synchronize.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(ZentTimerWithoutWindow, TicksRunOnTheMainThreadInTheConsoleLoop)
{
    TComponent owner(nullptr);
    auto* timer = new TZentTimer(&owner);
    std::vector<bool> onMainThread;
    timer->SetInterval(10);
    timer->SetOnTimer([&](TObject* sender) {
        EXPECT_EQ(sender, timer);
        onMainThread.push_back(IsMainThread());
        if (onMainThread.size() == 3)
            timer->SetEnabled(false);
    });
    timer->SetEnabled(true);
    RunSynchronizeUntil([&] { return onMainThread.size() >= 3; });
    EXPECT_EQ(onMainThread, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(timer->Enabled());
    // Disabled: no further tick reaches the handler, however long the loop runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    CheckSynchronize();
    EXPECT_EQ(onMainThread.size(), 3u);
}

// The worker needs no component: it runs the call it was made with, on the
// main thread, and is ended the way the component ends it.
TEST(ZentTimerWithoutWindow, TheWorkerAloneRunsTheCallItWasGivenOnTheMainThread)
{
    std::vector<bool> onMainThread;
    auto* worker = new TZentTimerThread([&] { onMainThread.push_back(IsMainThread()); });
    worker->FEvent = CreateAutoResetEvent();
    ASSERT_NE(worker->FEvent, nullptr);
    worker->FInterval = 10;
    worker->FEnabledAt = std::chrono::steady_clock::now();
    worker->Resume();
    RunSynchronizeUntil([&] { return onMainThread.size() >= 3; });
    worker->Terminate();
    SetAutoResetEvent(worker->FEvent);
    worker->WaitFor();
    CloseAutoResetEvent(worker->FEvent);
    delete worker;
    CheckSynchronize(); // a tick handed over before the end runs nothing now
    EXPECT_GE(onMainThread.size(), 3u);
    EXPECT_EQ(onMainThread, std::vector<bool>(onMainThread.size(), true));
}
