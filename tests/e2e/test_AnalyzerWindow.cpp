// Lumivane Analyzer's window against the emulator tool: what its cells, its
// line status and its scope show of replayed lines, its keys, its recording
// and its settings. Cells are read back as a screen reader reads them: the
// painted control's parts, and Qt's accessible children.
#include "EmulatorProcess.h"
#include "analyzer/window/AnalyzerForm.h"
#include "net/SacnPacket.h"
#include "os/UdpSocket.h"
#include "settings/Settings.h"
#include "support/DialogRecorder.h"
#include "support/WaitUntil.h"
#include "base/FileDialogs.h"
#include "vcl/qt/QtPeer.h"
#include "vcl/qt/QtText.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// One recording line of lumivane-dump's text format.
std::string RecordingLine(double time, int startCode, const std::vector<int>& levels)
{
    char head[48];
    std::snprintf(head, sizeof head, "%.6f %02X %zu", time, startCode, levels.size());
    std::string line = head;
    for (int v : levels) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", v);
        line += hex;
    }
    return line + "\n";
}

// `seconds` of frames at 40 a second from `from` on, made by `levels(frame)`.
template <typename Levels>
std::string Frames(double from, double seconds, Levels&& levels)
{
    std::string text;
    for (int f = 0; f < seconds * 40; ++f)
        text += RecordingLine(from + f / 40.0, 0, levels(f));
    return text;
}

std::vector<int> Still(int count)
{
    std::vector<int> levels(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        levels[static_cast<std::size_t>(i)] = (i * 7 + 3) % 256;
    return levels;
}

fs::path TempFile(const std::string& name)
{
    return fs::temp_directory_path() / ("lumivane-analyzer-" + std::to_string(getpid()) + "-" + name);
}

std::vector<std::string> ReplayOptions(const std::string& name, const std::string& recording)
{
    const fs::path file = TempFile(name);
    std::ofstream(file) << recording;
    return {"--replay", file.string()};
}

class AnalyzerWindow : public ::testing::Test {
protected:
    void TearDown() override
    {
        CloseWindow();
        std::remove(SettingsFileName(AnalyzerProgram).c_str());
        for (const char* name : {"flicker.txt", "gap.txt", "still.txt", "recorded.txt", "recorded.csv"})
            fs::remove(TempFile(name));
    }

    // The window reading the tool's terminal.
    void OpenWindow(const EmulatorProcess& tool)
    {
        ASSERT_FALSE(tool.Path().empty()) << tool.Error();
        setenv("LUMIVANE_DEVICES", tool.Path().c_str(), 1);
        AnalyzerStartDevice = tool.Path();
        Application->CreateForm(AnalyzerForm);
        AnalyzerForm->Show();
    }
    static void CloseWindow()
    {
        if (!AnalyzerForm)
            return;
        AnalyzerForm->Close();
        Application->DestroyMainForm();
        AnalyzerForm = nullptr;
        AnalyzerStartDevice.clear();
        setenv("LUMIVANE_DEVICES", "virtual", 1);
    }

    static TPaintPart Cell(int channel) { return AnalyzerForm->grid->Part(channel - 1); }
    static std::string Value(int channel) { return UiToUtf8(Cell(channel).Value); }
    static std::string State(int channel) { return UiToUtf8(Cell(channel).Description); }
    static std::string StatusText(const char* title)
    {
        for (int i = 0; i < AnalyzerForm->status->PartCount(); ++i) {
            const TPaintPart part = AnalyzerForm->status->Part(i);
            if (part.Name == UnicodeString(title))
                return UiToUtf8(part.Value);
        }
        return {};
    }
    static void Press(int key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(QtPeer(AnalyzerForm->grid), &press);
    }
    DialogRecorder Dialogs;
};

TEST_F(AnalyzerWindow, AChannelThatJumpsAndComesBackIsFlaggedAndRdmFramesAreCountedOnly)
{
    // 24 levels; channel 5 jumps to 200 for a quarter second and comes back;
    // RDM frames (start code CC) with other bytes come between them.
    std::string recording;
    for (int f = 0; f < 80; ++f) {
        std::vector<int> levels = Still(24);
        if (f >= 20 && f < 30)
            levels[4] = 200;
        recording += RecordingLine(f / 40.0, 0, levels);
        if (f % 10 == 5)
            recording += RecordingLine(f / 40.0 + 0.01, 0xCC, {0xFF, 0xFF, 0xFF});
    }
    EmulatorProcess tool(ReplayOptions("flicker.txt", recording));
    OpenWindow(tool);
    ASSERT_TRUE(WaitUntil([] { return StatusText("Start codes") == "00: 80, CC: 8"; })) << StatusText("Start codes");

    const std::vector<int> still = Still(24);
    for (int channel = 1; channel <= 24; ++channel) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(Cell(channel).Name, UnicodeString(("Channel " + std::to_string(channel)).c_str()));
        EXPECT_EQ(Value(channel), std::to_string(still[static_cast<std::size_t>(channel - 1)]));
        EXPECT_EQ(State(channel), channel == 5 ? "changed and back" : "unchanged");
    }
    for (int channel = 25; channel <= 512; ++channel) {
        EXPECT_EQ(Value(channel), "") << channel;
        EXPECT_EQ(State(channel), "unchanged") << channel;
    }
    EXPECT_EQ(StatusText("Slots").empty(), false);

    // The same through Qt's accessible objects.
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(QtPeer(AnalyzerForm->grid));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->text(QAccessible::Name), "Channels");
    ASSERT_EQ(grid->childCount(), 512);
    QAccessibleInterface* fifth = grid->child(4);
    EXPECT_EQ(fifth->text(QAccessible::Name), "Channel 5");
    EXPECT_EQ(fifth->text(QAccessible::Description), "changed and back");
    ASSERT_NE(fifth->textInterface(), nullptr);
    EXPECT_EQ(fifth->textInterface()->text(0, fifth->textInterface()->characterCount()).toStdString(),
              std::to_string(still[4]));
    EXPECT_EQ(grid->child(24)->text(QAccessible::Value), "");

    // R resets the flicker finder; the selected channel's details follow.
    AnalyzerForm->grid->SetFocus();
    Press(Qt::Key_R, "r");
    EXPECT_EQ(State(5), "unchanged");
    EXPECT_EQ(StatusText("Start codes"), "none");
}

TEST_F(AnalyzerWindow, TwentyFourSlotsFillTwentyFourCells)
{
    EmulatorProcess tool({"--slots", "24"});
    OpenWindow(tool);
    ASSERT_TRUE(WaitUntil([] { return StatusText("Slots") == "24"; })) << StatusText("Slots");
    int filled = 0;
    for (int channel = 1; channel <= 512; ++channel)
        filled += Value(channel).empty() ? 0 : 1;
    EXPECT_EQ(filled, 24);
    EXPECT_FALSE(Value(24).empty());
    EXPECT_TRUE(Value(25).empty());
}

TEST_F(AnalyzerWindow, ALineThatStopsShowsNoDmxSoonAndDmxBackAfterItResumes)
{
    // Channel 1 counts the frames, so each frame shows; 1 s of frames, 2.5 s
    // of silence, then frames again.
    const auto counting = [](int f) { return std::vector<int>{f % 256, 0, 0}; };
    EmulatorProcess tool(ReplayOptions("gap.txt", Frames(0, 1, counting) + Frames(3.5, 3, counting)));
    OpenWindow(tool);
    ASSERT_TRUE(WaitUntil([] { return !Value(1).empty(); }));
    std::string last = Value(1);
    auto lastChange = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::duration> noticed;
    ASSERT_TRUE(WaitUntil([&] {
        if (Value(1) != last) {
            last = Value(1);
            lastChange = std::chrono::steady_clock::now();
        }
        if (StatusText("Line").starts_with("No DMX for ")) {
            noticed = std::chrono::steady_clock::now() - lastChange;
            return true;
        }
        return false;
    })) << StatusText("Line");
    EXPECT_LE(*noticed, 1500ms) << "No DMX came late";
    EXPECT_GE(*noticed, 900ms) << "No DMX came before a second without frames";
    ASSERT_TRUE(WaitUntil([] { return StatusText("Line").starts_with("DMX back after "); })) << StatusText("Line");
    EXPECT_NE(StatusText("Longest gap"), "");
}

TEST_F(AnalyzerWindow, KeysMoveTheSelectionCycleTheFormatAndFreezeTheScope)
{
    EmulatorProcess tool(ReplayOptions("still.txt", Frames(0, 30, [](int) { return Still(512); })));
    OpenWindow(tool);
    ASSERT_TRUE(WaitUntil([] { return !Value(512).empty(); }));
    // The window system activates the new window when it gets to it.
    EXPECT_TRUE(WaitUntil([] { return AnalyzerForm->grid->Focused(); })) << "the grid has the focus at start";
    EXPECT_EQ(AnalyzerForm->SelectedChannel(), 1);
    const int columns = GridLayout::ForWidth(AnalyzerForm->grid->Width()).Columns();
    Press(Qt::Key_Right);
    Press(Qt::Key_Down);
    EXPECT_EQ(AnalyzerForm->SelectedChannel(), 2 + columns);
    Press(Qt::Key_Left);
    Press(Qt::Key_Up);
    Press(Qt::Key_Up);
    EXPECT_EQ(AnalyzerForm->SelectedChannel(), 1) << "clamped at the top";
    const std::vector<int> still = Still(512);
    EXPECT_EQ(UiToUtf8(AnalyzerForm->details->Caption()).rfind("Channel 1: " + std::to_string(still[0]), 0), 0u)
        << UiToUtf8(AnalyzerForm->details->Caption());
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", still[0]);
    Press(Qt::Key_F, "f");
    EXPECT_EQ(Value(1), hex);
    EXPECT_EQ(AnalyzerForm->format->ItemIndex(), 1);
    Press(Qt::Key_F, "F");
    EXPECT_EQ(Value(1), std::to_string((still[0] * 200 + 255) / 510));
    Press(Qt::Key_F, "f");
    EXPECT_EQ(Value(1), std::to_string(still[0]));
    Press(Qt::Key_Space, " ");
    EXPECT_TRUE(AnalyzerForm->Session().ScopeFrozen());
    EXPECT_EQ(AnalyzerForm->freeze->Caption(), UnicodeString("Run"));
    Press(Qt::Key_Space, " ");
    EXPECT_FALSE(AnalyzerForm->Session().ScopeFrozen());
    // A click selects the cell under it.
    const TRect cell = GridLayout::ForWidth(AnalyzerForm->grid->Width()).CellRect(70);
    AnalyzerForm->grid->MouseDown({cell.Left + 2, cell.Top + 2});
    EXPECT_EQ(AnalyzerForm->SelectedChannel(), 70);
    // The scope plots its first channel, the selected one at start.
    ASSERT_EQ(AnalyzerForm->scope->PartCount(), 1);
    EXPECT_EQ(AnalyzerForm->scope->Part(0).Name, UnicodeString("Channel 1"));
    EXPECT_EQ(UiToUtf8(AnalyzerForm->scope->Part(0).Value), std::to_string(still[0]));
}

TEST_F(AnalyzerWindow, ARecordingReplayedShowsTheSameValues)
{
    const std::vector<int> still = Still(100);
    const fs::path recorded = TempFile("recorded.txt");
    {
        EmulatorProcess tool(ReplayOptions("still.txt", Frames(0, 30, [&](int) { return still; })));
        OpenWindow(tool);
        ASSERT_TRUE(WaitUntil([] { return !Value(100).empty(); }));
        const TSaveHook previous = SetSaveHook([&](const TSaveRequest&) { return Utf8ToUi(recorded.string()); });
        AnalyzerForm->record->Click();
        SetSaveHook(previous);
        EXPECT_EQ(AnalyzerForm->record->Caption(), UnicodeString("Stop recording"));
        ASSERT_TRUE(WaitUntil([] {
            return UiToUtf8(AnalyzerForm->recording->Caption()).find(" 20 frames") != std::string::npos ||
                AnalyzerForm->Session().Recording().GetStatus().written >= 20;
        }));
        AnalyzerForm->record->Click();
        EXPECT_EQ(AnalyzerForm->record->Caption(), UnicodeString("Record\u2026"));
        CloseWindow();
    }
    EmulatorProcess replay({"--replay", recorded.string()});
    OpenWindow(replay);
    ASSERT_TRUE(WaitUntil([] { return !Value(100).empty(); }));
    for (int channel = 1; channel <= 100; ++channel)
        EXPECT_EQ(Value(channel), std::to_string(still[static_cast<std::size_t>(channel - 1)])) << channel;
    EXPECT_EQ(Value(101), "");
}

TEST_F(AnalyzerWindow, ChoosingASourceOfAnotherKindReadsItAndBack)
{
    EmulatorProcess tool({"--slots", "24"});
    OpenWindow(tool);
    ASSERT_TRUE(WaitUntil([] { return StatusText("Slots") == "24"; })) << StatusText("Slots");
    const auto choose = [](const std::string& device) {
        const auto& devices = AnalyzerForm->SourceDevices();
        const auto found = std::find(devices.begin(), devices.end(), device);
        ASSERT_NE(found, devices.end()) << device << " is not in the source list";
        AnalyzerForm->source->SetItemIndex(static_cast<int>(found - devices.begin()));
        AnalyzerForm->source->Change();
    };
    // From the tool's port to the emulated interface, whose line has 512
    // slots...
    choose("virtual");
    EXPECT_TRUE(WaitUntil([] { return StatusText("Slots") == "512"; })) << StatusText("Slots");
    EXPECT_EQ(AnalyzerForm->Session().SourceName().rfind("VIRT", 0), 0u) << AnalyzerForm->Session().SourceName();
    // ...and back: the port again, asked for the line once more.
    choose(tool.Path());
    EXPECT_TRUE(WaitUntil([] { return StatusText("Slots") == "24"; })) << StatusText("Slots");
    EXPECT_NE(AnalyzerForm->Session().SourceName().rfind("VIRT", 0), 0u);
}

TEST_F(AnalyzerWindow, SettingsComeBackAtTheNextStart)
{
    EmulatorProcess tool({"--slots", "24"});
    OpenWindow(tool);
    AnalyzerForm->format->SetItemIndex(2);
    AnalyzerForm->format->Change();
    AnalyzerForm->scopeChannels[1]->SetValue(17);
    AnalyzerForm->scopeChannels[1]->Change();
    AnalyzerForm->scopeWindow->SetItemIndex(1);
    AnalyzerForm->scopeWindow->Change();
    // Above the smallest size the controls need, within the test's screen.
    AnalyzerForm->SetBounds(30, 40, 800, 750);
    CloseWindow();

    OpenWindow(tool);
    EXPECT_EQ(AnalyzerForm->Format(), ValueFormat::Percent);
    EXPECT_EQ(AnalyzerForm->format->ItemIndex(), 2);
    EXPECT_EQ(AnalyzerForm->scopeChannels[0]->ValueAsInt(), 1);
    EXPECT_EQ(AnalyzerForm->scopeChannels[1]->ValueAsInt(), 17);
    EXPECT_EQ(AnalyzerForm->scopeWindow->ItemIndex(), 1);
    EXPECT_EQ(AnalyzerForm->Width(), 800);
    EXPECT_EQ(AnalyzerForm->Height(), 750);
    const int chosen = AnalyzerForm->source->ItemIndex();
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(AnalyzerForm->SourceDevices()[static_cast<std::size_t>(chosen)], tool.Path());
}

// A window made too small in the settings file comes back at the smallest
// size its controls fit in, as far as the screen allows.
TEST_F(AnalyzerWindow, AStoredSizeTooSmallForTheControlsIsRaised)
{
    std::ofstream(SettingsFileName(AnalyzerProgram)) << "[Analyzer]\nWidth=1\nHeight=1\n";
    EmulatorProcess tool({"--slots", "24"});
    OpenWindow(tool);
    // Asked before the window has a frame, the toolkit may take the frame for
    // none: the window is at least the smallest client size.
    const TScreenExtent screen = LargestScreenExtent();
    EXPECT_GE(AnalyzerForm->Width(), std::min(AnalyzerSmallestClient.Width, screen.Width));
    EXPECT_GE(AnalyzerForm->Height(), std::min(AnalyzerSmallestClient.Height, screen.Height));
    EXPECT_GT(AnalyzerForm->grid->Width(), 0);
    EXPECT_GT(AnalyzerForm->scope->Height(), 0);
}

// A source that cannot be read: the lower unit's text in the line status as
// a sentence, the protocol's name as it is written.
TEST_F(AnalyzerWindow, AnUnreadableSourceIsToldInTheLineStatusWithNamesAsWritten)
{
    const struct {
        const char* device;
        const char* shown;
    } cases[] = {
        {"sacn:0", "sACN universe must be 1-63999: 0"},
        {"sacn:7:0", "Port must be 1-65535: 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        AnalyzerStartDevice = c.device;
        Application->CreateForm(AnalyzerForm);
        AnalyzerForm->Show();
        EXPECT_EQ(StatusText(LineTitle), c.shown);
        CloseWindow();
    }
}

// An sACN universe on loopback: a test socket sends packets of known levels
// to the port the window listens on; the cells show them, the Source list
// names the universe readably, and the settings keep it in the list after
// another source was chosen.
TEST_F(AnalyzerWindow, AnSacnUniverseShowsItsLevelsAndStaysInTheSourceList)
{
    UdpSocket sender;
    ASSERT_TRUE(sender.Open(UdpAddress::V4(127, 0, 0, 1))) << sender.Error();
    // A port nobody listens on: the one the system gave a socket just closed.
    UdpSocket probe;
    ASSERT_TRUE(probe.Open(UdpAddress::V4(127, 0, 0, 1))) << probe.Error();
    const std::uint16_t port = probe.LocalAddress().port;
    probe.Close();
    const std::string device = "sacn:7@127.0.0.1:" + std::to_string(port);
    const std::string described = "sACN universe 7 on 127.0.0.1:" + std::to_string(port);
    const auto chosenItem = [] {
        const int chosen = AnalyzerForm->source->ItemIndex();
        return chosen < 0 ? std::string() : UiToUtf8((*AnalyzerForm->source->Items())[chosen]);
    };

    AnalyzerStartDevice = device;
    Application->CreateForm(AnalyzerForm);
    AnalyzerForm->Show();
    EXPECT_EQ(chosenItem(), described);
    EXPECT_EQ(AnalyzerForm->SourceDevices()[static_cast<std::size_t>(AnalyzerForm->source->ItemIndex())], device);

    // Built in field order: the Qt headers take the slot data's member name
    // for a keyword of their own.
    std::uint8_t sequence = 0;
    const auto send = [&](std::vector<std::uint8_t> levels, bool preview = false) {
        net::Cid cid;
        cid.fill(0x42);
        const net::SacnData packet{cid, "Desk", 100, 0, ++sequence, preview, false, false, 7, 0, std::move(levels)};
        EXPECT_TRUE(sender.SendTo(net::EncodeSacnData(packet), *UdpAddress::Parse("127.0.0.1", port)));
    };
    // Sent again until the cells show it: the window reads on its own thread.
    ASSERT_TRUE(WaitUntil([&] {
        send({0, 17, 128, 255});
        return Value(2) == "17";
    })) << Value(2);
    EXPECT_EQ(Value(1), "0");
    EXPECT_EQ(Value(3), "128");
    EXPECT_EQ(Value(4), "255");
    EXPECT_EQ(Value(5), "");
    // The line status counts the universe's slots as it does a line's.
    EXPECT_TRUE(WaitUntil([&] {
        send({0, 17, 128, 255});
        return StatusText("Slots") == "4";
    })) << StatusText("Slots");
    // Its sender is listed, with the preview data it sent and was not shown.
    ASSERT_TRUE(WaitUntil([&] {
        send({99, 99, 99, 99}, true);
        return StatusText("Senders").starts_with("Desk (100): ") &&
            StatusText("Senders").find(" preview packet") != std::string::npos;
    })) << StatusText("Senders");
    EXPECT_EQ(Value(1), "0"); // preview data is not shown

    // Another source chosen and the window closed: the universe is still
    // listed when the window comes back.
    const auto& devices = AnalyzerForm->SourceDevices();
    const int virtualItem = static_cast<int>(std::find(devices.begin(), devices.end(), "virtual") - devices.begin());
    AnalyzerForm->source->SetItemIndex(virtualItem);
    AnalyzerForm->source->Change();
    CloseWindow();
    Application->CreateForm(AnalyzerForm);
    AnalyzerForm->Show();
    EXPECT_EQ(chosenItem(), "virtual");
    const auto& listed = AnalyzerForm->SourceDevices();
    const auto kept = std::find(listed.begin(), listed.end(), device);
    ASSERT_NE(kept, listed.end());
    const int keptItem = static_cast<int>(kept - listed.begin());
    EXPECT_EQ(UiToUtf8((*AnalyzerForm->source->Items())[keptItem]), described);
    // Chosen again, it is read again.
    AnalyzerForm->source->SetItemIndex(keptItem);
    AnalyzerForm->source->Change();
    ASSERT_TRUE(WaitUntil([&] {
        send({9});
        return Value(1) == "9";
    })) << Value(1);
}

// A universe on a port another socket holds: the line status shows it with
// the source, and the line goes once the port is the window's alone.
TEST_F(AnalyzerWindow, ASharedPortIsShownWithTheSourceWhileItLasts)
{
    auto other = std::make_optional<UdpSocket>();
    ASSERT_TRUE(other->Open(UdpAddress::V4(127, 0, 0, 1))) << other->Error();
    const std::string port = std::to_string(other->LocalAddress().port);
    AnalyzerStartDevice = "sacn:7@127.0.0.1:" + port;
    Application->CreateForm(AnalyzerForm);
    AnalyzerForm->Show();
    const std::string shown = "Port " + port +
        " is shared with another socket on this machine: senders that send unicast to 127.0.0.1:" + port +
        " may be missing here";
    EXPECT_TRUE(WaitUntil([&] { return StatusText("Source") == shown; })) << StatusText("Source");
    const int withNotice = AnalyzerForm->status->PartCount();
    other.reset();
    EXPECT_TRUE(WaitUntil([&] { return AnalyzerForm->status->PartCount() == withNotice - 1; }));
    EXPECT_EQ(StatusText("Source"), "");
}

} // namespace
