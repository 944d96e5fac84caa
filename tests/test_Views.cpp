// Snapshot and channel monitor against a scripted device: the label layout,
// the handlers' steps, and the cases where one handler runs nested inside
// another's event-loop turn.
#include "fakes/FakeFtd2xx.h"
#include "support/DialogRecorder.h"
#include "support/DmxPackets.h"
#include "support/QtPrinters.h"
#include "support/ProgramState.h"
#include "support/WaitUntil.h"
#include "app/Settings.h"
#include "vcl/IniFile.h"
#include "vcl/SysUtils.h"
#include "vcl/qt/QtPeer.h"
#include "support/Frames.h"

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include <QTimer>

using FakeFtd2xx::Call;

namespace {

const std::string ReceiveFrame("\x7E\x08\x01\x00\x00\xE7", 6);
const std::string OutputOnlyFrame("\x7E\x06\x01\x00\x00\xE7", 6);

class Views : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeFtd2xx::Reset();
        ResetProgramState();
        FakeFtd2xx::AddDevice("LV000001", "DMX interface");
    }
    void TearDown() override
    {
        if (Application->MainForm()) {
            DialogRecorder quiet;
            Application->DestroyMainForm();
        }
        Form1 = nullptr;
    }
    // Starts the window with the given channel count; its client area makes
    // the panel panelWidth wide.
    void Create(int channels, int panelWidth = 617)
    {
        {
            TIniFile ini(SettingsFileName());
            ini.WriteInteger("Settings", "MaxChannels", channels);
        }
        Application->CreateForm(Form1);
        std::remove(SettingsFileName().c_str());
        Form1->Show(); // lays the panel over the log view, as at every start
        Form1->SetClientWidth(panelWidth + 18);
        Form1->scMemo1->Clear(); // the start-up lines
        FakeFtd2xx::ClearCalls();
    }
    QPoint At(int channel) const
    {
        const TscLabel* l = ChannelLabels[std::size_t(channel - 1)];
        return {l->Left(), l->Top()};
    }
    // Counts the monitor's ticks as they end; `after` runs at the end of each.
    void CountMonitorTicks(std::function<void()> after = {})
    {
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
        while (n < ChannelCount && At(n + 1).y() == 4)
            ++n;
        return n;
    }
};

} // namespace

// ---- layout -----------------------------------------------------------------

TEST_F(Views, LabelsAreLaidOutInRowsOverThePanelWidth)
{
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
    Creating = true;
    Form1->SetClientWidth(200);
    EXPECT_EQ(QtPeer(Form1->scPanel1)->geometry(), QtPeer(Form1->scMemo1)->geometry());
    EXPECT_EQ(At(20), before);
    Creating = false;
    Form1->SetClientWidth(201);
    EXPECT_NE(At(20), before);
}

// ---- snapshot ---------------------------------------------------------------

TEST_F(Views, SnapshotLogsOneLineAndStopsItselfOnTheNextTick)
{
    Create(4);
    Form1->scMemo1->Lines()->Add("earlier line");
    FakeFtd2xx::QueueRead(Packet(Counting(8, 0x10)));
    std::vector<QString> captions;
    FakeFtd2xx::SetHook(Call::Write, [&](const auto&) { captions.push_back(ToQString(Form1->scButton1->Caption())); });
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

TEST_F(Views, ASecondClickInsideTheReceiveTurnStopsAndTheAutoStopTickStartsAgain)
{
    Create(3);
    int writes = 0, reads = 0;
    FakeFtd2xx::SetHook(Call::Write, [&](const auto&) {
        if (++writes == 1) // the first receive request: a quick second click
            QTimer::singleShot(0, [] { QtPeer<QPushButton>(Form1->scButton1)->click(); });
    });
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
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_EQ(Form1->scButton1->Caption(), "Read Snapshot");
    EXPECT_TRUE(Form1->Timer2->Enabled());
    // Its tick starts a second snapshot, which the next tick stops.
    ASSERT_TRUE(WaitUntil([&] { return writes == 4 && !ReadingSnapshot; }));
    EXPECT_EQ(FakeFtd2xx::Written(),
              (std::vector<std::string>{ReceiveFrame, OutputOnlyFrame, ReceiveFrame, OutputOnlyFrame}));
    EXPECT_EQ(LogLines(), QStringList{"DMX in: 50 51 52 "});
    EXPECT_EQ(Form1->scButton1->Caption(), "Read Snapshot");
    EXPECT_EQ(FakeFtd2xx::CallsOf(Call::ResetDevice).size(), 2u);
}

TEST_F(Views, AClickWhileReadingStopsTheSnapshotAndCancelsItsTick)
{
    Create(3);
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
    // 254, 255, 0, 1, then the end byte 0xE7; the sixth has no byte and stays empty.
    EXPECT_EQ(Shown(), (QStringList{"254", "255", "0", "1", "231", ""}));
    EXPECT_EQ(LastReply, "not a packet");
    EXPECT_EQ(order, (std::vector<std::string>{"receive", "output-only"}));
    EXPECT_TRUE(Form1->Timer1->Enabled());
    EXPECT_EQ(QtPeer(ChannelLabels[0])->AccessibleDescription(), "254");
}

TEST_F(Views, ATickThatReceivesNothingShowsNoPacketOfAnEarlierExchangeAgain)
{
    Create(3);
    int receives = 0;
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
    ASSERT_TRUE(WaitUntil([&] { return MonitorTicks == 2; }));
    EXPECT_EQ(Form1->scPanel1->ControlCount(), 0);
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
    FakeFtd2xx::QueueRead(Packet(Counting(3, 7)));
    QtPeer<QPushButton>(Form1->scButton1)->click();
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_TRUE(Form1->scMemo1->Visible());
    EXPECT_FALSE(Form1->scPanel1->Visible());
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
        if (r.Bytes == ReceiveFrame && MonitorTicks == 0 && Form1->scButton1->Caption() != "Reading...")
            QTimer::singleShot(0, [] { QtPeer<QPushButton>(Form1->scButton1)->click(); });
    });
    QtPeer<QPushButton>(Form1->scButton3)->click();
    ASSERT_TRUE(WaitUntil([&] { return MonitorTicks == 1; }));
    EXPECT_EQ(events, std::vector<std::string>{"tick ended, monitor on, log kept"});
    EXPECT_TRUE(Form1->scMemo1->Visible()); // the nested click showed the log
    // The snapshot's auto-stop tick then finds the monitor running and stops it.
    ASSERT_TRUE(WaitUntil([] { return !Form1->Timer1->Enabled() && !ReadingSnapshot; }));
    EXPECT_EQ(Form1->scMemo1->Lines()->Count(), 0);
}

// ---- start-up ---------------------------------------------------------------

TEST_F(Views, AnExceptionInAStartUpStepIsShownAndTheRestIsSkipped)
{
    FakeFtd2xx::FailNext(Call::OpenEx, FT_DEVICE_NOT_FOUND);
    DialogRecorder dialogs;
    dialogs.WhileOpen = [](const TDialogRequest& r) {
        if (r.Source == TDialogSource::MessageDlg)
            throw Exception("Open dialog failed");
    };
    Application->CreateForm(Form1);
    ASSERT_EQ(dialogs.Requests.size(), 2u);
    EXPECT_EQ(dialogs.Requests[0].Text, "Open_USB_Device_By_Serial_Number - Device not found...");
    EXPECT_EQ(dialogs.Requests[1].Source, TDialogSource::Exception);
    EXPECT_EQ(dialogs.Requests[1].Text, "Open dialog failed.");
    // The open's own log line and the end of start-up never ran.
    EXPECT_EQ(LogLines(), QStringList{"D2XX: LV000001=DMX interface"});
    EXPECT_TRUE(Creating);
    // The window still runs: its buttons work.
    QtPeer<QPushButton>(Form1->scButton3)->click();
    EXPECT_TRUE(Form1->Timer1->Enabled());
}
