// The threaded periodic timer component and the hand-over of its ticks to the
// main thread. Bounds on time are generous; figures live in the benchmark.
#include "os/PeriodicTimer.h"
#include "timer/ZentTimer.h"
#include "timer/ZentTimerThread.h"
#include "base/Dialogs.h"
#include "vcl/Forms.h"
#include "base/Synchronize.h"
#include "base/SysUtils.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// ---- helpers ----------------------------------------------------------------

// Turns the main thread's event loop (handed-over calls included) until the
// condition holds; false when it does not within the limit.
bool PumpUntil(const std::function<bool()>& done, Clock::duration limit = 10s)
{
    const Clock::time_point end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

void PumpFor(Clock::duration time)
{
    PumpUntil([] { return false; }, time);
}

// The times at which a timer's handler ran.
struct Ticks {
    std::vector<Clock::time_point> Times;
    TNotifyEvent Handler()
    {
        return [this](TObject*) { Times.push_back(Clock::now()); };
    }
    std::size_t Count() const { return Times.size(); }
    bool WaitFor(std::size_t n, Clock::duration limit = 10s)
    {
        return PumpUntil([&] { return Times.size() >= n; }, limit);
    }
};

// Threads of this process with the given name, by their system ids.
std::vector<std::string> ThreadsNamed(const std::string& name)
{
    std::vector<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        if (comm == name)
            ids.push_back(task.path().filename().string());
    }
    return ids;
}

const char* const WorkerThreadName = "lv-timer-worker";

// The one timer worker of the process; fails the test if there is not one.
std::string OnlyWorker()
{
    std::vector<std::string> workers;
    const Clock::time_point end = Clock::now() + 5s;
    while ((workers = ThreadsNamed(WorkerThreadName)).empty() && Clock::now() < end)
        std::this_thread::sleep_for(1ms); // it names itself once it runs
    EXPECT_EQ(workers.size(), 1u);
    return workers.empty() ? std::string() : workers.front();
}

int NiceOf(const std::string& tid)
{
    std::string stat;
    std::getline(std::ifstream("/proc/self/task/" + tid + "/stat"), stat);
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 19; ++i) // field 19 is the nice value
        fields >> field;
    return std::stoi(field);
}

// Periodic timers armed now: each is a timerfd of its own.
int ArmedPeriodicTimers()
{
    int count = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error; // the directory's own descriptor is gone by now
        count += std::filesystem::read_symlink(fd.path(), error) == "anon_inode:[timerfd]";
    }
    return count;
}

// True once no periodic timer is armed. A disarmed timer's descriptor is
// closed as soon as a call in progress has let go of it.
bool NoPeriodicTimerLeft()
{
    const Clock::time_point end = Clock::now() + 5s;
    while (ArmedPeriodicTimers() != 0) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// True once no thread of that name is left. A joined thread may still be
// listed for a moment.
bool NoThreadLeftNamed(const std::string& name)
{
    const Clock::time_point end = Clock::now() + 5s;
    while (!ThreadsNamed(name).empty()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// How many periodic timers were armed since the last call.
std::uint32_t ArmingsSinceLastLook()
{
    static std::uint32_t last = 0;
    const std::uint32_t probe = ArmPeriodicTimer(
        1000000, [](std::uint32_t, void*) {}, nullptr);
    DisarmPeriodicTimer(probe);
    const std::uint32_t armed = last == 0 ? 0 : probe - last - 1;
    last = probe;
    return armed;
}

// While one lives, the system has no room for new wake events or periodic
// timers: the two calls that make them fail as when every file descriptor
// is taken. (Taking them all for real would also stop the sanitizers, which
// need a pipe now and then.)
std::atomic<bool> NoRoomForDescriptors{false};

// When each periodic timer refused for want of a descriptor was asked for,
// since the last NoFreeFileDescriptors began.
std::mutex RefusedMutex;
std::vector<Clock::time_point> RefusedTimers;

struct NoFreeFileDescriptors {
    NoFreeFileDescriptors()
    {
        {
            std::lock_guard lock(RefusedMutex);
            RefusedTimers.clear();
        }
        NoRoomForDescriptors = true;
    }
    ~NoFreeFileDescriptors() { NoRoomForDescriptors = false; }
};

void RefuseTimer()
{
    std::lock_guard lock(RefusedMutex);
    RefusedTimers.push_back(Clock::now());
}

std::vector<Clock::time_point> RefusedArmings()
{
    std::lock_guard lock(RefusedMutex);
    return RefusedTimers;
}

// True once n armings were refused.
bool WaitForRefusedArmings(std::size_t n)
{
    const Clock::time_point end = Clock::now() + 10s;
    while (RefusedArmings().size() < n) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The one line a series of failed armings leaves on standard error.
const char* const ArmingFailureLine = "lumivane: cannot start the periodic timer: Too many open files; retrying\n";

template <class Fn>
Fn* Next(const char* name)
{
    return reinterpret_cast<Fn*>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int eventfd(unsigned int count, int flags)
{
    static auto* next = Next<int(unsigned int, int)>("eventfd");
    if (NoRoomForDescriptors) {
        errno = EMFILE;
        return -1;
    }
    return next(count, flags);
}

extern "C" int timerfd_create(int clock, int flags)
{
    static auto* next = Next<int(int, int)>("timerfd_create");
    if (NoRoomForDescriptors) {
        RefuseTimer();
        errno = EMFILE;
        return -1;
    }
    return next(clock, flags);
}

namespace {

// ---- the component ----------------------------------------------------------

TEST(ZentTimer, ANewTimerHasItsDefaultsAndTicksOnlyOnceEnabled)
{
    Ticks ticks;
    TZentTimer timer(nullptr);
    timer.SetOnTimer(ticks.Handler());
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000u);
    EXPECT_EQ(timer.ThreadPriority(), tpNormal);

    timer.SetInterval(20); // stored only
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 20u);
    PumpFor(200ms);
    EXPECT_EQ(ticks.Count(), 0u);

    timer.SetEnabled(true);
    EXPECT_TRUE(ticks.WaitFor(2));
}

TEST(ZentTimer, TicksBeginOnePeriodAfterTheEnableAndKeepComing)
{
    Ticks ticks;
    TZentTimer timer(nullptr);
    timer.SetInterval(50);
    timer.SetOnTimer(ticks.Handler());
    const Clock::time_point enabled = Clock::now();
    timer.SetEnabled(true);
    ASSERT_TRUE(ticks.WaitFor(5));
    EXPECT_GE(ticks.Times[0], enabled + 50ms);
    EXPECT_LT(ticks.Times[0], enabled + 50ms + 2s);
}

TEST(ZentTimer, WritesThatLeaveARunningTimerOnItsSchedule)
{
    // Interval 1000, written again at 800 ms: the first tick stays near
    // 1000 ms; a restart could not put it before 1000 ms after the write.
    const struct {
        const char* write;
        std::function<void(TZentTimer&)> apply;
    } cases[] = {
        {"Enabled true", [](TZentTimer& t) { t.SetEnabled(true); }},
        {"the same Interval", [](TZentTimer& t) { t.SetInterval(t.Interval()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.write);
        Ticks ticks;
        TZentTimer timer(nullptr);
        timer.SetOnTimer(ticks.Handler());
        timer.SetInterval(1000);
        const Clock::time_point enabled = Clock::now();
        timer.SetEnabled(true);
        PumpUntil([&] { return Clock::now() >= enabled + 800ms; });
        const Clock::time_point written = Clock::now();
        c.apply(timer);
        ASSERT_TRUE(ticks.WaitFor(1));
        EXPECT_LT(ticks.Times[0], written + 1000ms) << "the period restarted";
    }
}

TEST(ZentTimer, ANewIntervalRestartsARunningTimersPeriod)
{
    Ticks ticks;
    TZentTimer timer(nullptr);
    timer.SetOnTimer(ticks.Handler());
    timer.SetInterval(1000);
    const Clock::time_point enabled = Clock::now();
    timer.SetEnabled(true);
    PumpUntil([&] { return Clock::now() >= enabled + 500ms; });
    const Clock::time_point written = Clock::now();
    timer.SetInterval(700); // the old schedule would tick 500 ms from now
    EXPECT_TRUE(timer.Enabled());
    ASSERT_TRUE(ticks.WaitFor(2));
    EXPECT_GE(ticks.Times[0], written + 700ms);
    EXPECT_GE(ticks.Times[1], written + 1400ms);
}

TEST(ZentTimer, IntervalZeroReadsEnabledButNeverTicksUntilGivenAPeriod)
{
    Ticks ticks;
    TZentTimer timer(nullptr);
    timer.SetOnTimer(ticks.Handler());
    timer.SetInterval(0);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    PumpFor(200ms);
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    PumpFor(200ms);
    EXPECT_EQ(ticks.Count(), 0u);

    timer.SetInterval(30); // one resumption is enough to run again
    EXPECT_TRUE(ticks.WaitFor(2));
}

TEST(ZentTimer, AHandlerThatDisablesItsTimerGetsNoFurtherTick)
{
    Ticks ticks;
    TZentTimer timer(nullptr);
    timer.SetInterval(20);
    timer.SetOnTimer([&](TObject* sender) {
        EXPECT_EQ(sender, &timer);
        ticks.Times.push_back(Clock::now());
        timer.SetEnabled(false);
    });
    timer.SetEnabled(true);
    ASSERT_TRUE(ticks.WaitFor(1));
    PumpFor(300ms);
    EXPECT_EQ(ticks.Count(), 1u);
}

TEST(ZentTimer, ATickHandedOverBeforeTheTimerWasDisabledIsDropped)
{
    Ticks ticks;
    TZentTimer timer(nullptr);
    timer.SetInterval(20);
    timer.SetOnTimer(ticks.Handler());
    timer.SetEnabled(true);
    std::this_thread::sleep_for(200ms); // a tick now waits for the main thread
    timer.SetEnabled(false);
    EXPECT_TRUE(CheckSynchronize()) << "no tick was waiting";
    PumpFor(200ms);
    EXPECT_EQ(ticks.Count(), 0u);
}

TEST(ZentTimer, AHandlerThatRunsTheEventLoopIsNotEnteredAgainByItsOwnTimer)
{
    // Each handler turns the event loop for ten periods; the ticks of those
    // periods are dropped, not run inside it or piled up after it.
    int depth = 0, deepest = 0;
    Ticks ticks;
    TZentTimer timer(nullptr);
    timer.SetInterval(10);
    timer.SetOnTimer([&](TObject*) {
        deepest = std::max(deepest, ++depth);
        ticks.Times.push_back(Clock::now());
        PumpFor(100ms);
        --depth;
    });
    timer.SetEnabled(true);
    ASSERT_TRUE(ticks.WaitFor(3));
    timer.SetEnabled(false);
    EXPECT_EQ(deepest, 1);
    for (std::size_t k = 1; k < ticks.Count(); ++k)
        EXPECT_GE(ticks.Times[k] - ticks.Times[k - 1], 100ms) << "tick " << k + 1 << " piled up";
}

TEST(ZentTimer, AHandlerThatRaisesIsSilencedAndTheNextTickComes)
{
    const struct {
        const char* what;
        std::function<void()> raise;
    } cases[] = {
        {"Exception", [] { throw Exception("tick failed"); }},
        {"std::exception", [] { throw std::runtime_error("tick failed"); }},
        {"something else", [] { throw 42; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int dialogs = 0;
        TDialogHook previous = SetDialogHook([&](const TDialogRequest&) { return ++dialogs, int(mrOk); });
        Ticks ticks;
        TZentTimer timer(nullptr);
        timer.SetInterval(20);
        timer.SetOnTimer([&](TObject*) {
            ticks.Times.push_back(Clock::now());
            if (ticks.Count() == 1)
                c.raise();
        });
        timer.SetEnabled(true);
        EXPECT_TRUE(ticks.WaitFor(2));
        EXPECT_TRUE(timer.Enabled());
        EXPECT_EQ(dialogs, 0);
        SetDialogHook(std::move(previous));
    }
}

TEST(ZentTimer, WithoutOnTimerTicksAreHandedOverAndDoNothing)
{
    TZentTimer timer(nullptr);
    timer.SetInterval(20);
    timer.SetEnabled(true);
    int handedOver = 0;
    for (int i = 0; i < 20 && handedOver < 3; ++i) {
        std::this_thread::sleep_for(50ms);
        handedOver += CheckSynchronize();
    }
    EXPECT_EQ(handedOver, 3);

    Ticks ticks; // the timer kept running all along
    timer.SetOnTimer(ticks.Handler());
    EXPECT_TRUE(ticks.WaitFor(1));
}

TEST(ZentTimer, ThreadPriorityIsKeptAndGivenToTheWorker)
{
    TZentTimer timer(nullptr);
    const std::string worker = OnlyWorker();
    // Lowering is always allowed, so the worker must really get these.
    for (const auto& [priority, nice] : {std::pair{tpLower, 5}, std::pair{tpLowest, 10}, std::pair{tpIdle, 19}}) {
        timer.SetThreadPriority(priority);
        EXPECT_EQ(timer.ThreadPriority(), priority);
        EXPECT_EQ(NiceOf(worker), nice);
    }
    // Raising may be refused; the value is kept and read back all the same.
    for (TThreadPriority p : {tpTimeCritical, tpHighest, tpHigher, tpNormal}) {
        timer.SetThreadPriority(p);
        EXPECT_EQ(timer.ThreadPriority(), p);
    }
}

// ---- destruction ------------------------------------------------------------

TEST(ZentTimer, ATimerNeverEnabledArmsNothingInItsWholeLife)
{
    ArmingsSinceLastLook();
    {
        TZentTimer timer(nullptr);
        timer.SetInterval(20);
        PumpFor(50ms);
    }
    EXPECT_EQ(ArmingsSinceLastLook(), 0u);
    EXPECT_TRUE(NoThreadLeftNamed(WorkerThreadName));
}

TEST(ZentTimer, DestructionEndsTheWorkerInEveryState)
{
    const struct {
        const char* state;
        std::function<void(TZentTimer&)> reach;
    } cases[] = {
        {"never enabled", [](TZentTimer&) {}},
        {"running",
         [](TZentTimer& t) {
             t.SetEnabled(true);
             PumpFor(100ms);
         }},
        {"a tick waits for the main thread",
         [](TZentTimer& t) {
             t.SetEnabled(true);
             std::this_thread::sleep_for(150ms);
         }},
        {"disabled, period not ended",
         [](TZentTimer& t) {
             t.SetEnabled(true);
             PumpFor(100ms);
             t.SetEnabled(false);
         }},
        {"disabled",
         [](TZentTimer& t) {
             t.SetEnabled(true);
             PumpFor(100ms);
             t.SetEnabled(false);
             PumpFor(100ms);
         }},
        {"enabled with Interval 0",
         [](TZentTimer& t) {
             t.SetInterval(0);
             t.SetEnabled(true);
         }},
        {"enabled with Interval 0 after running",
         [](TZentTimer& t) {
             t.SetEnabled(true);
             PumpFor(100ms);
             t.SetInterval(0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        int calledWhileDestroying = 0;
        bool destroying = false;
        auto timer = std::make_unique<TZentTimer>(nullptr);
        timer->SetInterval(20);
        timer->SetOnTimer([&](TObject*) { calledWhileDestroying += destroying; });
        c.reach(*timer);
        ArmingsSinceLastLook();
        destroying = true;
        timer.reset();
        EXPECT_EQ(ArmingsSinceLastLook(), 0u) << "the destructor armed a timer";
        EXPECT_EQ(calledWhileDestroying, 0);
        EXPECT_TRUE(NoThreadLeftNamed(WorkerThreadName));
        EXPECT_TRUE(NoPeriodicTimerLeft());
    }
}

TEST(ZentTimer, AnOwnerMarksAllItsTimersBeforeItFreesAny)
{
    // Both timers have a tick waiting when the owner goes. The newer timer is
    // freed first and runs the waiting ticks while it ends its worker; the
    // older one's tick must find its timer marked as being destroyed.
    auto* owner = new TComponent(nullptr);
    Ticks older, newer;
    auto* olderTimer = new TZentTimer(owner);
    auto* newerTimer = new TZentTimer(owner);
    olderTimer->SetOnTimer(older.Handler());
    newerTimer->SetOnTimer(newer.Handler());
    for (TZentTimer* t : {olderTimer, newerTimer}) {
        t->SetInterval(10);
        t->SetEnabled(true);
    }
    std::this_thread::sleep_for(150ms);
    delete owner;
    EXPECT_EQ(older.Count(), 0u);
    EXPECT_EQ(newer.Count(), 0u);
    EXPECT_TRUE(NoThreadLeftNamed(WorkerThreadName));
}

TEST(ZentTimer, RapidEnableDisableCyclesEndCleanly)
{
    for (const bool endEnabled : {false, true}) {
        SCOPED_TRACE(endEnabled ? "left enabled" : "left disabled");
        Ticks ticks;
        auto timer = std::make_unique<TZentTimer>(nullptr);
        timer->SetInterval(1);
        timer->SetOnTimer(ticks.Handler());
        for (int i = 0; i < 1000; ++i) {
            timer->SetEnabled(true);
            if (i % 10 == 0)
                Application->ProcessMessages();
            timer->SetEnabled(false);
        }
        timer->SetEnabled(endEnabled);
        PumpFor(50ms);
        if (endEnabled) { // no callback of an old period disarmed the last one
            EXPECT_TRUE(ticks.WaitFor(ticks.Count() + 3));
        }
        timer.reset();
        EXPECT_TRUE(NoThreadLeftNamed(WorkerThreadName));
        EXPECT_TRUE(NoPeriodicTimerLeft());
    }
}

// ---- failures ---------------------------------------------------------------

TEST(ZentTimer, AWakeEventThatCannotBeCreatedFailsTheConstruction)
{
    auto* owner = new TComponent(nullptr);
    {
        NoFreeFileDescriptors none;
        try {
            new TZentTimer(owner);
            ADD_FAILURE() << "the timer came into being";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find("wake event could not be created"), std::string::npos) << e.Message();
        }
    }
    EXPECT_TRUE(NoThreadLeftNamed(WorkerThreadName));
    delete owner; // must not find the failed timer among its components
}

TEST(ZentTimer, ThePauseBeforeAnotherArmingDoublesFrom10msUpTo1s)
{
    const std::pair<unsigned, std::chrono::milliseconds> pauses[] = {
        {1, 10ms}, {2, 20ms}, {3, 40ms}, {7, 640ms}, {8, 1000ms}, {9, 1000ms}, {64, 1000ms}, {~0u, 1000ms},
    };
    for (const auto& [failures, pause] : pauses)
        EXPECT_EQ(ArmingRetryDelay(failures), pause) << failures << " failures in a row";
}

TEST(ZentTimer, AFailingArmingIsSaidOnceAndRetriedAfterGrowingPausesUntilItWorks)
{
    Ticks ticks;
    auto timer = std::make_unique<TZentTimer>(nullptr);
    timer->SetInterval(20);
    timer->SetOnTimer(ticks.Handler());
    testing::internal::CaptureStderr();
    std::vector<Clock::time_point> refused;
    {
        NoFreeFileDescriptors none;
        timer->SetEnabled(true);
        // Tried at 0, 10, 30, 70, 150, 310, 630 and 1270 ms, pausing 1 s from then on.
        ASSERT_TRUE(WaitForRefusedArmings(8));
        refused = RefusedArmings();
    }
    for (std::size_t k = 1; k < 8; ++k)
        EXPECT_GE(refused[k] - refused[k - 1], 10ms * (1 << (k - 1))) << "pause " << k << " too short";
    EXPECT_TRUE(ticks.WaitFor(2)) << "not armed once the system had room again";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ArmingFailureLine);

    // The arming that worked ended the series: a new one starts again with
    // the shortest pause, and is said again.
    timer->SetEnabled(false);
    testing::internal::CaptureStderr();
    {
        NoFreeFileDescriptors none;
        timer->SetEnabled(true);
        ASSERT_TRUE(WaitForRefusedArmings(2));
        refused = RefusedArmings();
    }
    EXPECT_LT(refused[1] - refused[0], 1000ms) << "still pausing 1 s";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ArmingFailureLine);
}

TEST(ZentTimer, DisablingOrFreeingTheTimerEndsThePauseBeforeTheNextArming)
{
    auto timer = std::make_unique<TZentTimer>(nullptr);
    timer->SetInterval(20);
    NoFreeFileDescriptors none;
    timer->SetEnabled(true);
    // Disabled just after the eighth refused arming, with 1 s to pause: the
    // bounds below are where such a pause would end, never a guess of how
    // fast this machine is.
    ASSERT_TRUE(WaitForRefusedArmings(8));
    ASSERT_GE(RefusedArmings()[7] - RefusedArmings()[0], 630ms) << "not pausing"; // and now pausing 1 s
    timer->SetEnabled(false);
    const std::size_t beforeDisabled = RefusedArmings().size();
    const Clock::time_point pauseEnd = RefusedArmings().back() + 1s;
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(RefusedArmings().size(), beforeDisabled) << "tried to arm while disabled";

    timer->SetEnabled(true); // tried at once, not when the old pause would have ended
    ASSERT_TRUE(WaitForRefusedArmings(beforeDisabled + 1));
    EXPECT_LT(RefusedArmings()[beforeDisabled], pauseEnd) << "the old pause was kept";

    timer.reset(); // pausing 1 s again
    EXPECT_LT(Clock::now(), RefusedArmings().back() + 1s) << "freeing waited for the pause to end";
    EXPECT_TRUE(NoThreadLeftNamed(WorkerThreadName));
}

// ---- where ticks run --------------------------------------------------------

TEST(ZentTimer, ATickRunsInsideAClickHandlersProcessMessages)
{
    std::vector<std::string> events;
    TZentTimer timer(nullptr);
    timer.SetInterval(30);
    timer.SetOnTimer([&](TObject*) {
        events.push_back("tick");
        timer.SetEnabled(false);
    });
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        events.push_back("click begins");
        const Clock::time_point end = Clock::now() + 10s;
        while (events.size() < 2 && Clock::now() < end) {
            Application->ProcessMessages();
            std::this_thread::sleep_for(1ms);
        }
        events.push_back("click ends");
    });
    timer.SetEnabled(true);
    button.click();
    EXPECT_EQ(events, (std::vector<std::string>{"click begins", "tick", "click ends"}));
}

// Closes whatever modal dialog is open.
void CloseModalDialog()
{
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        dialog->done(0);
}

TEST(ZentTimer, ATickRunsInsideAModalDialog)
{
    // The dialog is shown by plain code, or by another timer's tick handler
    // (a tick that runs an event loop of its own).
    for (const bool fromATick : {false, true}) {
        SCOPED_TRACE(fromATick ? "dialog shown by a tick" : "dialog shown by plain code");
        std::vector<std::string> events;
        TZentTimer inner(nullptr), outer(nullptr);
        inner.SetInterval(30);
        inner.SetOnTimer([&](TObject*) {
            inner.SetEnabled(false);
            events.push_back(QApplication::activeModalWidget() ? "tick in dialog" : "tick outside");
            CloseModalDialog();
        });
        const auto showDialog = [&] {
            events.push_back("dialog opens");
            inner.SetEnabled(true);
            MessageDlg("Waiting for a tick", TMsgDlgType::mtInformation, mbOK, 0);
            events.push_back("dialog closed");
        };
        QTimer safety; // closes the dialog if no tick ever does
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, &CloseModalDialog);
        safety.start(10000);

        if (fromATick) {
            outer.SetInterval(20);
            outer.SetOnTimer([&](TObject*) {
                outer.SetEnabled(false);
                showDialog();
            });
            outer.SetEnabled(true);
            PumpUntil([&] { return events.size() >= 3; });
        } else {
            showDialog();
        }
        EXPECT_EQ(events, (std::vector<std::string>{"dialog opens", "tick in dialog", "dialog closed"}));
    }
}

// ---- the hand-over ----------------------------------------------------------

TEST(Synchronize, CallsRunOnTheMainThreadOldestFirstWhileTheirCallersWait)
{
    std::vector<int> ran;
    std::atomic<int> returned{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 3; ++i) {
        callers.emplace_back([&, i] {
            Synchronize([&, i] {
                EXPECT_TRUE(IsMainThread());
                ran.push_back(i);
            });
            ++returned;
        });
        std::this_thread::sleep_for(100ms); // queued one after the other
    }
    EXPECT_EQ(returned, 0) << "a caller returned before its call ran";
    EXPECT_TRUE(CheckSynchronize());
    for (auto& t : callers)
        t.join();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(CheckSynchronize());
}

TEST(Synchronize, QueuedCallsRunLaterOnTheMainThreadInTurnWithoutTheirCallersWaiting)
{
    std::vector<std::string> ran;
    std::thread caller([&] {
        Queue([&] {
            EXPECT_TRUE(IsMainThread());
            ran.push_back("queued");
        });
        Queue([] { throw Exception("nobody waits for this"); });
    });
    caller.join(); // returned before any call ran
    std::thread waiter([&] { Synchronize([&] { ran.push_back("synchronized"); }); });
    PumpUntil([&] { return ran.size() == 2; });
    waiter.join();
    EXPECT_EQ(ran, (std::vector<std::string>{"queued", "synchronized"}));

    Queue([&] { ran.push_back("from the main thread"); });
    EXPECT_EQ(ran.back(), "from the main thread");
}

TEST(Synchronize, FromTheMainThreadTheCallRunsAtOnce)
{
    bool ran = false;
    Synchronize([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(Synchronize, AnExceptionOfAHandedOverCallReachesItsCaller)
{
    std::string caught;
    std::atomic<bool> returned{false};
    std::thread caller([&] {
        try {
            Synchronize([] { throw Exception("failed on the main thread"); });
        } catch (const Exception& e) {
            caught = e.Message();
        }
        returned = true;
    });
    PumpUntil([&] { return returned.load(); });
    caller.join();
    EXPECT_EQ(caught, "failed on the main thread");
}

} // namespace
