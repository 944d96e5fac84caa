// Snapshot and channel monitor against a scripted device: the label layout,
// the handlers' steps, and the cases where one handler runs nested inside
// another's event-loop turn.
#include "fakes/FakeFtd2xx.h"
#include "support/DialogRecorder.h"
#include "support/DmxPackets.h"
#include "support/QtPrinters.h"
#include "support/ProgramState.h"
#include "support/WaitUntil.h"
#include "app/LineStatus.h"
#include "settings/Settings.h"
#include "base/IniFile.h"
#include "base/SysUtils.h"
#include "vcl/qt/QtPeer.h"
#include "support/Frames.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTimer>

using FakeFtd2xx::Call;
using namespace std::chrono_literals;

namespace {

// The monitor's clock in these tests: it moves only when a test moves it.
std::chrono::microseconds TestNow{0};
// A plain function that reads a namespace-level variable, so a test sets the time by assigning
// TestNow, even from inside a device hook in the middle of a tick.
std::chrono::microseconds TestClock()
{
    return TestNow;
}

// The length is given because the frame holds zero bytes; without it the string would end after
// its third byte and match nothing that was written.
const std::string ReceiveFrame("\x7E\x08\x01\x00\x00\xE7", 6);
const std::string OutputOnlyFrame("\x7E\x06\x01\x00\x00\xE7", 6);

// Each test gets a reset program state, one scripted device and a clock standing at 0. The window
// is not made in SetUp(), because the channel count must be in the settings before it starts; most
// tests call Create() for that, while the start-up test makes the form itself.
class Views : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeFtd2xx::Reset();
        ResetProgramState();
        FakeFtd2xx::AddDevice("LV000001", "DMX interface");
        TestNow = 0us;
        SetMonitorClock(TestClock);
    }
    void TearDown() override
    {
        // The program-wide clock is given back here, so that code run after this test does not go
        // on reading TestNow.
        SetMonitorClock(nullptr);
        if (Application->MainForm()) {
            // Stands while the form is destroyed, so that a dialog raised by closing is recorded.
            DialogRecorder quiet;
            Application->DestroyMainForm();
        }
        // The global would otherwise still point at the destroyed form when the next test begins.
        Form1 = nullptr;
    }
    // Starts the window with the given channel count; its client area makes
    // the panel panelWidth wide.
    void Create(int channels, int panelWidth = 617)
    {
        {
            // The settings object lives in its own block, so it is gone before the form is created
            // and reads the channel count.
            TIniFile ini(SettingsFileName());
            ini.WriteInteger("Settings", "MaxChannels", channels);
        }
        Application->CreateForm(Form1);
        // The form has taken its settings by now; without the removal, a later test could start
        // with this test's channel count.
        std::remove(SettingsFileName().c_str());
        Form1->Show(); // lays the panel over the log view, as at every start
        // The client area is 18 pixels wider than the panel, so the default panel of 617 needs a
        // client width of 635.
        Form1->SetClientWidth(panelWidth + 18);
        Form1->scMemo1->Clear(); // the start-up lines
        // Start-up has already talked to the device. Dropping those records lets Written() and
        // CallsOf() hold just what the test itself causes.
        FakeFtd2xx::ClearCalls();
    }
    QPoint At(int channel) const
    {
        // Channels count from 1 and the labels from 0. The channel must lie between 1 and the
        // number of labels; nothing here checks it.
        const TscLabel* l = ChannelLabels[std::size_t(channel - 1)];
        return {l->Left(), l->Top()};
    }
    // Counts the monitor's ticks as they end; `after` runs at the end of each.
    void CountMonitorTicks(std::function<void()> after = {})
    {
        // Puts a wrapper in place of the timer's handler. The count goes up after Timer1Timer()
        // returns, so code that runs nested inside a tick still sees the old number: during the
        // first tick MonitorTicks is 0.
        Form1->Timer1->SetOnTimer([this, after](TObject* s) {
            Form1->Timer1Timer(s);
            ++MonitorTicks;
            if (after)
                after();
        });
    }
    int MonitorTicks = 0;

    // The channel labels' texts.
    static QStringList Shown()
    {
        QStringList shown;
        for (const TscLabel* l : ChannelLabels)
            shown << ToQString(l->Caption());
        return shown;
    }

    int PerRow() const
    {
        int n = 0;
        // Labels of the first row have their top at 4, so the count stops at the first label of
        // the second row. The check against ChannelCount comes first and keeps At() in range when
        // all labels fit in one row.
        while (n < ChannelCount && At(n + 1).y() == 4)
            ++n;
        return n;
    }
};

} // namespace

// ---- layout -----------------------------------------------------------------

TEST_F(Views, LabelsAreLaidOutInRowsOverThePanelWidth)
{
    // Labels are 40 wide, 46 apart and start at 4, so n of them need 4 + 46 * (n - 1) + 40 pixels.
    // Three need exactly 136, which is why 135 drops to two; thirteen need 596 and fourteen would
    // need 642, more than 617.
    struct Case {
        int width;
        int perRow;
    } cases[] = {{617, 13}, {136, 3}, {135, 2}, {80, 1}};
    Create(512);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Form1->SetClientWidth(c.width + 18);
        ASSERT_EQ(Form1->scPanel1->Width(), c.width);
        EXPECT_EQ(PerRow(), c.perRow);
        EXPECT_EQ(At(c.perRow + 1), QPoint(4, 21));
    }
    Form1->SetClientWidth(635);
    EXPECT_EQ(At(14), QPoint(4, 21));
    // Channel 512 has index 511 = 39 * 13 + 4, so it stands in column 4 of row 39: x is 4 + 46 * 4
    // = 188 and y is 4 + 17 * 39 = 667.
    EXPECT_EQ(At(512), QPoint(188, 667));
    const TscLabel* label = ChannelLabels[0];
    EXPECT_EQ(label->Parent(), Form1->scPanel1);
    EXPECT_EQ(QSize(label->Width(), label->Height()), QSize(40, 13));
    EXPECT_TRUE(label->Alignment() == TAlignment::taCenter);
    EXPECT_EQ(label->Caption(), "");
    EXPECT_EQ(label->AccessibleName(), "Channel 1");
    EXPECT_EQ(ChannelLabels[511]->AccessibleName(), "Channel 512");
}

TEST_F(Views, ResizesWhileCreatingMoveNoLabel)
{
    Create(40);
    const QPoint before = At(20);
    // While this flag is set, a resize still puts the panel over the log view but leaves the
    // labels where they are.
    Creating = true;
    Form1->SetClientWidth(200);
    EXPECT_EQ(QtPeer(Form1->scPanel1)->geometry(), QtPeer(Form1->scMemo1)->geometry());
    EXPECT_EQ(At(20), before);
    Creating = false;
    // One pixel more than before, so that a real resize happens. The panel is now 183 wide and
    // holds four labels in a row, which takes channel 20 from (280, 21) to (142, 72).
    Form1->SetClientWidth(201);
    EXPECT_NE(At(20), before);
}

// ---- snapshot ---------------------------------------------------------------

TEST_F(Views, SnapshotLogsOneLineAndStopsItselfOnTheNextTick)
{
    Create(4);
    Form1->scMemo1->Lines()->Add("earlier line");
    // Eight slots are sent but the window has four channels, so the log line must end after the
    // fourth value, 13.
    FakeFtd2xx::QueueRead(Packet(Counting(8, 0x10)));
    std::vector<QString> captions;
    // Notes the button's caption at each write. It shows that the caption has changed before the
    // request goes out, both at the start and at the stop.
    FakeFtd2xx::SetHook(Call::Write, [&](const auto&) { captions.push_back(ToQString(Form1->scButton1->Caption())); });
    // click() runs the handler before it returns, so the state checked next is that between the
    // two requests. Stopping is left to Timer2.
    QtPeer<QPushButton>(Form1->scButton1)->click();
    EXPECT_EQ(Form1->scButton1->Caption(), "Reading...");
    EXPECT_TRUE(ReadingSnapshot);
    EXPECT_TRUE(Form1->Timer2->Enabled());
    ASSERT_TRUE(WaitUntil([] { return !ReadingSnapshot; }));
    EXPECT_EQ(Form1->scButton1->Caption(), "Read Snapshot");
    EXPECT_EQ(LogLines(), (QStringList{"earlier line", "DMX in: 10 11 12 13 "}));
    EXPECT_EQ(FakeFtd2xx::Written(), (std::vector<std::string>{ReceiveFrame, OutputOnlyFrame}));
    EXPECT_EQ(captions, (std::vector<QString>{"Reading...", "Read Snapshot"}));
    EXPECT_EQ(FakeFtd2xx::CallsOf(Call::ResetDevice).size(), 1u);
    EXPECT_FALSE(Form1->Timer2->Enabled());
}

TEST_F(Views, ASnapshotAlwaysSaysWhatItsReceiveReadBrought)
{
    struct Case {
        const char* what;
        std::string receiveReply, outputOnlyReply;
        QStringList lines;
    } cases[] = {
        {"nothing came", "", "", {"No DMX received."}},
        {"24 slots, the box at 4", Packet(Counting(24)), "", {"DMX in: 01 02 03 04 "}},
        {"2 slots", Packet(Counting(2)), "", {"DMX in: 01 02 "}},
        {"start code CC, then levels in the output-only reply",
         Packet(Counting(4), 0, 0xCC),
         Packet(Counting(4, 9)),
         {"No DMX levels received (start code 0xCC).", "DMX in: 09 0A 0B 0C "}},
        {"nothing, then bytes without DMX",
         "",
         ParametersMessage({44, 1, 11, 12, 40}),
         {"No DMX received.", "No DMX received."}},
    };
    Create(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form1->scMemo1->Clear();
        // The reply is chosen by the request just written, so each of the snapshot's two exchanges
        // gets its own. An empty reply is not queued, and the read then finds nothing. In the
        // output-only exchange an empty reply adds no line, while bytes without DMX add "No DMX
        // received."
        FakeFtd2xx::SetHook(Call::Write, [&](const FakeFtd2xx::CallRecord& r) {
            const std::string& reply = r.Bytes == ReceiveFrame ? c.receiveReply : c.outputOnlyReply;
            if (!reply.empty())
                FakeFtd2xx::QueueRead(reply);
        });
        QtPeer<QPushButton>(Form1->scButton1)->click();
        ASSERT_TRUE(WaitUntil([] { return !ReadingSnapshot; }));
        EXPECT_EQ(LogLines(), c.lines);
    }
}

TEST_F(Views, ASecondClickInsideTheReceiveTurnStopsAndTheAutoStopTickStartsAgain)
{
    Create(3);
    int writes = 0, reads = 0;
    // The posted click runs as soon as the handler lets the event loop turn, which is inside the
    // first receive exchange. The counter keeps the later requests from posting further clicks.
    FakeFtd2xx::SetHook(Call::Write, [&](const auto&) {
        if (++writes == 1) // the first receive request: a quick second click
            QTimer::singleShot(0, [] { QtPeer<QPushButton>(Form1->scButton1)->click(); });
    });
    // The replies are queued for the read that follows the counted one. The first read belongs to
    // the nested stop, the second to the outer receive and the third to the second snapshot.
    FakeFtd2xx::SetHook(Call::Read, [&](const auto&) {
        ++reads;
        if (reads == 1) // after the nested stop's read: the outer read's reply
            FakeFtd2xx::QueueRead(Packet(Counting(3, 0x40)));
        if (reads == 2) // the second snapshot's receive read
            FakeFtd2xx::QueueRead(Packet(Counting(3, 0x50)));
    });
    QtPeer<QPushButton>(Form1->scButton1)->click();
    // The nested click ran the whole stopping branch; the outer reply, read
    // with the flag already false, went to LastReply.
    EXPECT_EQ(LastReply, Packet(Counting(3, 0x40)));
    // The outer run found the snapshot flag already false, so its levels were stored but not
    // logged.
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_EQ(Form1->scButton1->Caption(), "Read Snapshot");
    // The nested stop was over before the outer run went on, and the timer is on again after it.
    EXPECT_TRUE(Form1->Timer2->Enabled());
    // Its tick starts a second snapshot, which the next tick stops.
    ASSERT_TRUE(WaitUntil([&] { return writes == 4 && !ReadingSnapshot; }));
    // The wait above asks for the fourth write as well as for the flag, because the flag is
    // already false when the wait begins.
    EXPECT_EQ(FakeFtd2xx::Written(),
              (std::vector<std::string>{ReceiveFrame, OutputOnlyFrame, ReceiveFrame, OutputOnlyFrame}));
    EXPECT_EQ(LogLines(), QStringList{"DMX in: 50 51 52 "});
    EXPECT_EQ(Form1->scButton1->Caption(), "Read Snapshot");
    EXPECT_EQ(FakeFtd2xx::CallsOf(Call::ResetDevice).size(), 2u);
}

TEST_F(Views, AClickWhileReadingStopsTheSnapshotAndCancelsItsTick)
{
    Create(3);
    // This click's handler has returned before the next click comes, unlike in the test above. No
    // outer run is left that could switch the timer on again after the stop.
    QtPeer<QPushButton>(Form1->scButton1)->click();
    ASSERT_EQ(Form1->scButton1->Caption(), "Reading...");
    QtPeer<QPushButton>(Form1->scButton1)->click();
    EXPECT_EQ(Form1->scButton1->Caption(), "Read Snapshot");
    EXPECT_FALSE(ReadingSnapshot);
    EXPECT_FALSE(Form1->Timer2->Enabled());
    // Long past the 50 ms tick: nothing more was sent.
    WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(FakeFtd2xx::Written(), (std::vector<std::string>{ReceiveFrame, OutputOnlyFrame}));
}

// ---- monitor ----------------------------------------------------------------

TEST_F(Views, MonitorTickFillsEveryLabelFromItsCopyOfTheReply)
{
    Create(6);
    std::vector<std::string> order;
    FakeFtd2xx::SetHook(Call::Write, [&](const FakeFtd2xx::CallRecord& r) {
        if (r.Bytes == ReceiveFrame) {
            order.push_back("receive");
            // Counting wraps in eight bits: from 0xFE the slots are 254, 255, 0 and 1. There are
            // six labels, so two have no slot.
            FakeFtd2xx::QueueRead(Packet(Counting(4, 0xFE))); // fewer slots than labels
        } else {
            order.push_back("output-only");
            FakeFtd2xx::QueueRead("not a packet"); // replaces LastReply, not the copy
        }
    });
    CountMonitorTicks();
    QtPeer<QPushButton>(Form1->scButton3)->click();
    EXPECT_FALSE(Form1->scMemo1->Visible());
    EXPECT_TRUE(Form1->scPanel1->Visible());
    ASSERT_TRUE(WaitUntil([&] { return MonitorTicks == 1; }));
    // The frame's four slots 254, 255, 0, 1; labels past its last slot are blank.
    EXPECT_EQ(Shown(), (QStringList{"254", "255", "0", "1", "", ""}));
    // The later exchange has overwritten LastReply, yet the labels show the receive reply. A tick
    // that read the shared string at its end would have found no levels.
    EXPECT_EQ(LastReply, "not a packet");
    EXPECT_EQ(order, (std::vector<std::string>{"receive", "output-only"}));
    EXPECT_TRUE(Form1->Timer1->Enabled());
    EXPECT_EQ(QtPeer(ChannelLabels[0])->AccessibleDescription(), "254");
}

TEST_F(Views, MonitorLabelsShowExactlyTheSlotsOfTheFirstFrameOfLevels)
{
    // No device or timer takes part here: each reply goes straight to ShowChannelValues().
    Create(512);
    // Each reply in turn, and the slots the labels then show; where a step
    // names none, the reply held no frame of levels and every label keeps
    // its text.
    struct Step {
        const char* what;
        std::string reply;
        // An empty optional and an empty string differ: the first means that the reply is not
        // shown and the labels stay, the second is a frame of 0 slots, which blanks them all.
        std::optional<std::string> shows;
    } steps[] = {
        {"512 slots", Packet(Counting(512, 0)), Counting(512, 0)},
        {"then 24 slots: 25 to 512 go blank", Packet(Counting(24, 7)), Counting(24, 7)},
        {"start code CC: never levels", Packet(Counting(512), 0, 0xCC), std::nullopt},
        {"192 slots", Packet(Counting(192)), Counting(192)},
        {"a receive error: not levels", Packet(Counting(512), 4), std::nullopt},
        {"0 slots: every label blank", Packet(""), ""},
        {"256 slots, then the next message: nothing of it shown", Packet(Counting(256)) + Packet(Counting(256, 9)),
         Counting(256)},
        {"a frame cut short by the end of the read", Packet(Counting(512, 3)).substr(0, 300), std::nullopt},
        {"a receive error, then a good frame", Packet(Counting(512, 0x40), 4) + Packet(Counting(3)), Counting(3)},
        {"no bytes", "", std::nullopt},
    };
    // Carried from step to step, so a reply without levels is compared with what the step before
    // left. The order of the steps therefore matters.
    std::vector<std::string> expected(512);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(ShowChannelValues(step.reply), step.shows.has_value()) << "true only for a frame of levels";
        if (step.shows) {
            // The conversion to uint8_t is needed where char is signed: the byte 200 would
            // otherwise read as -56. Labels beyond the frame's last slot expect an empty text, not
            // 0.
            for (std::size_t i = 0; i < expected.size(); ++i)
                expected[i] = i < step.shows->size() ? std::to_string(std::uint8_t((*step.shows)[i])) : "";
        }
        std::vector<std::string> captions;
        for (const TscLabel* label : ChannelLabels)
            captions.push_back(UiToUtf8(label->Caption()));
        EXPECT_EQ(captions, expected);
    }
    // The last frame shown had three slots, so the third label's description is "3" and the
    // fourth's must have been emptied along with its caption.
    EXPECT_EQ(QtPeer(ChannelLabels[2])->AccessibleDescription(), "3");
    EXPECT_EQ(QtPeer(ChannelLabels[3])->AccessibleDescription(), "");
}

TEST_F(Views, ATickThatReceivesNothingShowsNoPacketOfAnEarlierExchangeAgain)
{
    Create(3);
    int receives = 0;
    // The first tick gets 10, 11, 12 for its receive request and 20, 21, 22 for the output-only
    // one; the second tick gets nothing. Labels showing 20 would mean that it had taken the old
    // LastReply for a new frame.
    FakeFtd2xx::SetHook(Call::Write, [&](const FakeFtd2xx::CallRecord& r) {
        if (r.Bytes == ReceiveFrame && ++receives == 1)
            FakeFtd2xx::QueueRead(Packet(Counting(3, 10)));
        else if (r.Bytes == OutputOnlyFrame && receives == 1)
            FakeFtd2xx::QueueRead(Packet(Counting(3, 20))); // the frame after the tick's copy
    });
    CountMonitorTicks();
    QtPeer<QPushButton>(Form1->scButton3)->click();
    ASSERT_TRUE(WaitUntil([&] { return MonitorTicks == 2; }));
    EXPECT_EQ(Shown(), (QStringList{"10", "11", "12"}));
}

TEST_F(Views, MonitorWithNoChannelsStillExchangesBothRequests)
{
    Create(0);
    CountMonitorTicks();
    QtPeer<QPushButton>(Form1->scButton3)->click();
    // Two finished ticks must have sent two pairs of requests, though there is no label to fill.
    ASSERT_TRUE(WaitUntil([&] { return MonitorTicks == 2; }));
    EXPECT_EQ(Form1->scPanel1->ControlCount(), 1); // the line status only
    EXPECT_EQ(FakeFtd2xx::Written(),
              (std::vector<std::string>{ReceiveFrame, OutputOnlyFrame, ReceiveFrame, OutputOnlyFrame}));
}

TEST_F(Views, SnapshotBetweenMonitorTicksEmptiesTheLogAndStopsTheMonitor)
{
    Create(3);
    Form1->scMemo1->Lines()->Add("earlier line");
    CountMonitorTicks();
    QtPeer<QPushButton>(Form1->scButton3)->click();
    ASSERT_TRUE(WaitUntil([&] { return MonitorTicks == 1; }));
    // Queued between two ticks, so that the snapshot's receive request is the one to read it.
    FakeFtd2xx::QueueRead(Packet(Counting(3, 7)));
    QtPeer<QPushButton>(Form1->scButton1)->click();
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_TRUE(Form1->scMemo1->Visible());
    EXPECT_FALSE(Form1->scPanel1->Visible());
    // The earlier line is gone because the click found the monitor running and emptied the log
    // before adding its own line.
    EXPECT_EQ(LogLines(), QStringList{"DMX in: 07 08 09 "});
}

TEST_F(Views, SnapshotInsideAMonitorTickKeepsTheLogAndTheMonitorPolling)
{
    Create(3);
    Form1->scMemo1->Lines()->Add("earlier line");
    std::vector<std::string> events;
    CountMonitorTicks([&] {
        events.push_back(std::string("tick ended, monitor ") + (Form1->Timer1->Enabled() ? "on" : "off") + ", log " +
                         (Form1->scMemo1->Lines()->Count() ? "kept" : "empty"));
    });
    FakeFtd2xx::SetHook(Call::Write, [&](const FakeFtd2xx::CallRecord& r) {
        // Posts one click, at the first tick's receive request. The snapshot started by that click
        // writes the same request, but the button then reads "Reading...", and the caption check
        // keeps it from posting another.
        if (r.Bytes == ReceiveFrame && MonitorTicks == 0 && Form1->scButton1->Caption() != "Reading...")
            QTimer::singleShot(0, [] { QtPeer<QPushButton>(Form1->scButton1)->click(); });
    });
    QtPeer<QPushButton>(Form1->scButton3)->click();
    ASSERT_TRUE(WaitUntil([&] { return MonitorTicks == 1; }));
    // Taken at the end of the tick that the click interrupted: the nested snapshot has neither
    // stopped the monitor nor emptied the log.
    EXPECT_EQ(events, std::vector<std::string>{"tick ended, monitor on, log kept"});
    EXPECT_TRUE(Form1->scMemo1->Visible()); // the nested click showed the log
    // The snapshot's auto-stop tick then finds the monitor running and stops it.
    ASSERT_TRUE(WaitUntil([] { return !Form1->Timer1->Enabled() && !ReadingSnapshot; }));
    // The stop ran between ticks, with the monitor on, and that path empties the log, as in the
    // test before.
    EXPECT_EQ(Form1->scMemo1->Lines()->Count(), 0);
}

// ---- a quiet line -----------------------------------------------------------

namespace {

// The "Line status" a screen reader finds among the panel's children.
QAccessibleInterface* LineStatusForAScreenReader()
{
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(QtPeer(Form1->scPanel1));
    // A panel without an accessible interface ends the loop at once, and the result is then null,
    // as it is when no child has the name. Callers must check for it.
    for (int i = 0; panel && i < panel->childCount(); ++i)
        if (panel->child(i)->text(QAccessible::Name) == "Line status")
            return panel->child(i);
    return nullptr;
}

} // namespace

TEST_F(Views, TheLineStatusKeepsToThePanelsBottomEdgeOutOfTheChannelLayout)
{
    Create(512);
    const TscLabel* status = Form1->linestatus;
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->Parent(), Form1->scPanel1);
    // Made after the channel labels: painted above them.
    EXPECT_EQ(Form1->scPanel1->Controls(Form1->scPanel1->ControlCount() - 1), status);
    EXPECT_EQ(std::count(ChannelLabels.begin(), ChannelLabels.end(), status), 0);
    EXPECT_EQ(status->AccessibleName(), "Line status");
    EXPECT_FALSE(status->Visible());
    // The status lies over the bottom labels, so it must paint its own background or their values
    // would show through.
    EXPECT_FALSE(status->Transparent());
    struct Case {
        int width, height;
    } cases[] = {{617, 201}, {300, 120}, {900, 420}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Form1->SetClientWidth(c.width + 18);
        Form1->SetClientHeight(c.height + 98);
        ASSERT_EQ(QSize(Form1->scPanel1->Width(), Form1->scPanel1->Height()), QSize(c.width, c.height));
        // The rectangle is left, top, width and height, one pixel in from the panel's sides and
        // bottom. For 617 by 201 it is 1, 183, 615, 17, and the bottom edge is at 200.
        EXPECT_EQ(status->BoundsRect(), (TRect{1, c.height - 18, c.width - 2, 17}));
        EXPECT_EQ(At(512).x(), 4 + 46 * (511 % PerRow())); // the channels keep their rule
    }
}

TEST_F(Views, AQuietLineDimsTheLabelsAndSaysHowLongNoDmxCame)
{
    Create(3);
    struct Tick {
        std::chrono::microseconds at; // the monitor's clock when the tick receives
        ByteString received;
        QStringList shown;
        bool dimmed;
        QString status; // empty: the line status is hidden
    };
    // The quiet time runs from the last frame of levels, not from the last tick: 1666 - 1333 gives
    // 0.3 s, 2000 - 1333 gives 0.7 s. The frame at 2400 ms starts it afresh, and bytes that are no
    // packet do not.
    const std::vector<Tick> ticks = {
        {1333ms, Packet(Counting(3, 10)), {"10", "11", "12"}, false, ""},
        {1666ms, "", {"10", "11", "12"}, true, "No DMX for 0.3 s"},
        {2000ms, "", {"10", "11", "12"}, true, "No DMX for 0.7 s"}, // 0.667 s, rounded
        {2400ms, Packet(Counting(3, 20)), {"20", "21", "22"}, false, ""},
        {2750ms, "not a packet", {"20", "21", "22"}, true, "No DMX for 0.4 s"}, // 0.35 s, rounded
    };
    std::size_t next = 0;
    FakeFtd2xx::SetHook(Call::Write, [&](const FakeFtd2xx::CallRecord& r) {
        // Steps through the table on receive requests alone, since a tick also writes an
        // output-only request. Past the last row it leaves the clock and the queue untouched.
        if (r.Bytes != ReceiveFrame || next == ticks.size())
            return;
        // The clock is moved while the request is being written, so the tick already sees the
        // row's time when it handles the reply.
        TestNow = ticks[next].at;
        if (!ticks[next].received.empty())
            FakeFtd2xx::QueueRead(ticks[next].received);
        ++next;
    });
    struct Seen {
        QStringList shown;
        std::vector<bool> dimmed;
        bool statusShown;
        QString status, statusRead;
    };
    std::vector<Seen> seen;
    CountMonitorTicks([&] {
        // Copied at the end of the tick, because the next tick overwrites labels and status. The
        // expectations run later, on these copies.
        Seen s{Shown(), {}, Form1->linestatus->Visible(), ToQString(Form1->linestatus->Caption()), {}};
        for (const TscLabel* l : ChannelLabels)
            s.dimmed.push_back(l->Dimmed());
        if (QAccessibleInterface* line = LineStatusForAScreenReader()) {
            // The status counts as shown only if the control and the accessible interface agree.
            // Without an interface, statusRead stays empty and the rows that expect a text fail.
            s.statusShown = s.statusShown && !line->state().invisible;
            s.statusRead = line->text(QAccessible::Description);
        }
        seen.push_back(s);
        // Switching the monitor off after the last row keeps a further tick from adding an entry
        // without a row.
        if (seen.size() == ticks.size())
            Form1->Timer1->SetEnabled(false);
    });
    // Set before the click that starts the monitor, so that the start does not lie after the first
    // row's time.
    TestNow = 1s;
    QtPeer<QPushButton>(Form1->scButton3)->click();
    ASSERT_TRUE(WaitUntil([&] { return seen.size() == ticks.size(); }, std::chrono::seconds(10)));
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const Tick& t = ticks[i];
        EXPECT_EQ(seen[i].shown, t.shown);
        EXPECT_EQ(seen[i].dimmed, std::vector<bool>(3, t.dimmed));
        EXPECT_EQ(seen[i].statusShown, !t.status.isEmpty());
        EXPECT_EQ(seen[i].status, t.status);
        EXPECT_EQ(seen[i].statusRead, t.status); // what a screen reader reads
    }
}

TEST_F(Views, BeforeAnyFrameTheQuietTimeCountsFromTheMonitorsStart)
{
    Create(2);
    CountMonitorTicks();
    // Runs the monitor until one more tick has ended with its receive at the given time, and
    // returns the status text. The hook stays installed after the call, so it must hold the time
    // by value. Requests of a snapshot leave the clock alone.
    auto tickAt = [&](std::chrono::microseconds at) {
        const int before = MonitorTicks;
        FakeFtd2xx::SetHook(Call::Write, [at](const FakeFtd2xx::CallRecord& r) {
            if (r.Bytes == ReceiveFrame && !ReadingSnapshot)
                TestNow = at;
        });
        // The tick must have ended and the monitor be on again, so that the next click comes
        // between ticks.
        EXPECT_TRUE(WaitUntil([&] { return MonitorTicks > before && Form1->Timer1->Enabled(); }));
        return ToQString(Form1->linestatus->Caption());
    };
    TestNow = 5s;
    QtPeer<QPushButton>(Form1->scButton3)->click();
    EXPECT_EQ(tickAt(5400ms), "No DMX for 0.4 s");
    // "Read Monitor" while the monitor shows keeps counting.
    QtPeer<QPushButton>(Form1->scButton3)->click();
    // Counted from the start at 5 s. Had the second click restarted the count at 5.4 s, the text
    // would read 0.4 s.
    EXPECT_EQ(tickAt(5800ms), "No DMX for 0.8 s");
    // Stopped by a snapshot and started again: counted from the new start,
    // the stopped time not included.
    QtPeer<QPushButton>(Form1->scButton1)->click();
    ASSERT_TRUE(WaitUntil([] { return !ReadingSnapshot; }));
    EXPECT_EQ(Form1->linestatus->Caption(), "No DMX for 0.8 s"); // nothing changed while stopped
    TestNow = 20s;
    QtPeer<QPushButton>(Form1->scButton3)->click();
    // Counted from the new start at 20 s; the first start would have given 15.3 s.
    EXPECT_EQ(tickAt(20300ms), "No DMX for 0.3 s");
    EXPECT_TRUE(ChannelLabels[0]->Dimmed());
}

// ---- start-up ---------------------------------------------------------------

TEST_F(Views, AnExceptionInAStartUpStepIsShownAndTheRestIsSkipped)
{
    // Arranged before the form exists, because the device is opened during start-up. For the same
    // reason the test calls CreateForm() itself: Create() would go on to clear the log lines
    // checked below.
    FakeFtd2xx::FailNext(Call::OpenEx, FT_DEVICE_NOT_FOUND);
    DialogRecorder dialogs;
    // Throws while the message about the failed open is up. The check of the source matters,
    // because the exception is then reported in a dialog of its own, and that one must not throw
    // again.
    dialogs.WhileOpen = [](const TDialogRequest& r) {
        if (r.Source == TDialogSource::MessageDlg)
            throw Exception("Open dialog failed");
    };
    Application->CreateForm(Form1);
    ASSERT_EQ(dialogs.Requests.size(), 2u);
    EXPECT_EQ(dialogs.Requests[0].Text, "Open_USB_Device_By_Serial_Number - Device not found...");
    EXPECT_EQ(dialogs.Requests[1].Source, TDialogSource::Exception);
    // The exception's text had no full stop; the dialog shows it with one added.
    EXPECT_EQ(dialogs.Requests[1].Text, "Open dialog failed.");
    // The open's own log line and the end of start-up never ran.
    EXPECT_EQ(LogLines(), QStringList{"D2XX: LV000001=DMX interface"});
    // Start-up stopped before its end, so the flag stays set, and with it resizes move no labels.
    EXPECT_TRUE(Creating);
    // The window still runs: its buttons work.
    QtPeer<QPushButton>(Form1->scButton3)->click();
    EXPECT_TRUE(Form1->Timer1->Enabled());
}
