// The main window against two emulated interfaces: its design, start-up,
// settings, closing, style and the handler guard.
#include "frontend/CommandLine.h"
#include "settings/Settings.h"
#include "frontend/WindowPlacement.h"
#include "support/DialogRecorder.h"
#include "support/Frames.h"
#include "support/WaitUntil.h"
#include "support/QtPrinters.h"
#include "support/ProgramState.h"
#include "vcl/Styles.h"
#include "base/SysUtils.h"
#include "vcl/qt/QtPeer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Reads in binary so that line ends arrive as they are stored: the tests compare "\n" and "\r\n"
// byte for byte. A file that cannot be opened gives an empty string, so a missing settings file
// shows up as a failed comparison and not as an exception.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole file and writes line ends unchanged. The stream is a temporary, closed at the
// end of the statement, so the text is on disk before the form created next reads it.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The fixture gives a case two emulated interfaces and no settings file. It does not create the
// window itself: the form takes its settings while it is created, so a test writes the file first
// and then calls Create. Tests with a table call SetUp and TearDown for each row as well, on top
// of the calls the framework makes, so both must bear being run twice in a row.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("LUMIVANE_DEVICES", "virtual:2", 1); // the window opens the second
        // A test may have put a folder at this path, which remove_all takes away too; a path that
        // does not exist is no error.
        fs::remove_all(SettingsFileName());
        ResetProgramState();
    }
    void TearDown() override
    {
        // There is no main form when a table's loop has already torn down its last window.
        if (Application->MainForm()) {
            // Closing can bring up a message, as when the settings cannot be written. The recorder
            // is in place before Close so that it takes such a message.
            DialogRecorder quiet;
            Application->MainForm()->Close();
            Application->DestroyMainForm();
        }
        // The form is gone, so the global pointer must not keep its address.
        Form1 = nullptr;
        // Comes after the close, since closing writes the settings file anew and the next test
        // would start from it.
        fs::remove_all(SettingsFileName());
    }
    void Create() { Application->CreateForm(Form1); }
};

// What a control must look like in a window of the designed client size, 635 by 299. The name
// serves twice: as the Qt object name and as the name in the form's own control list.
struct DesignedControl {
    const char* name;
    const char* accessibleName;
    int left, top, width, height;
    TAnchors anchors;
};

// Distances to the right and bottom edges follow from these numbers: scButton1 ends at 530 + 97 =
// 627, 8 short of 635, and its right anchor has to keep that gap. scPanel1 has no anchors because
// it takes its bounds from the log view, so its place here is not compared.
const DesignedControl Design[] = {
    {"scMemo1", "Log", 8, 8, 617, 201, akLeft | akTop | akRight | akBottom},
    {"scButton1", "Read Snapshot", 530, 215, 97, 33, akRight | akBottom},
    {"scButton2", "Quit", 530, 266, 97, 25, akRight | akBottom},
    {"devlist", "Interfaces", 8, 224, 337, 22, akLeft | akBottom},
    {"chnlcnt", "Channel Count", 89, 252, 73, 21, akLeft | akBottom},
    {"scPanel1", "Channel monitor", 41, 32, 121, 73, 0},
    {"scButton3", "Read Monitor", 424, 215, 97, 33, akRight | akBottom},
};

// Looks a control up in the form's own list, where findChild searches Qt's objects; the design
// test wants it in both. Gives null when no name matches, which the caller must check before use.
const TControl* Control(const char* name)
{
    for (int i = 0; i < Form1->ControlCount(); ++i)
        if (Form1->Controls(i)->Name() == UnicodeString(name))
            return Form1->Controls(i);
    return nullptr;
}

} // namespace

// Checks the window as it stands after creation, before it is shown or resized. The designed
// bounds hold only for this client size, so the size is compared ahead of the controls.
TEST_F(MainWindow, IsBuiltAsDesigned)
{
    Create();
    EXPECT_EQ(QtPeer(Form1)->windowTitle(), "Lumivane");
    EXPECT_EQ(Form1->ClientWidth(), 635);
    EXPECT_EQ(Form1->ClientHeight(), 299);
    EXPECT_EQ(QtPeer(Form1)->font().pointSize(), 8);
    EXPECT_TRUE(QtPeer(Form1)->windowIcon().availableSizes().contains(QSize(32, 32)));
    for (const auto& d : Design) {
        SCOPED_TRACE(d.name);
        QWidget* w = QtPeer(Form1)->findChild<QWidget*>(QString::fromLatin1(d.name));
        // A failed ASSERT leaves the whole test, not just this row, because the lines below use
        // the pointer.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->accessibleName(), QString::fromLatin1(d.accessibleName));
        const TControl* c = Control(d.name);
        ASSERT_NE(c, nullptr);
        // The panel is laid over the log view when the window is sized.
        if (std::string(d.name) != "scPanel1") {
            EXPECT_EQ(QRect(c->Left(), c->Top(), c->Width(), c->Height()), QRect(d.left, d.top, d.width, d.height));
        }
        EXPECT_EQ(c->Anchors(), d.anchors);
    }
    EXPECT_EQ(Form1->scButton1->Caption(), "Read Snapshot");
    EXPECT_EQ(Form1->scButton2->Caption(), "Quit");
    EXPECT_EQ(Form1->scButton3->Caption(), "Read Monitor");
    EXPECT_EQ(Form1->scLabel1->Caption(), "Channel Count:");
    // The label is as wide as its text, which depends on the font at hand, so the expected width
    // is measured with the window's font and not written as a number.
    EXPECT_EQ(Form1->scLabel1->Width(), QFontMetrics(QtPeer(Form1)->font()).horizontalAdvance("Channel Count:"));
    // The window starts in the log view; the panel and the log change places when the monitor is
    // started.
    EXPECT_FALSE(Form1->scPanel1->Visible());
    EXPECT_TRUE(Form1->scMemo1->Visible());
    EXPECT_FALSE(QtPeer<QPlainTextEdit>(Form1->scMemo1)->isReadOnly());
    EXPECT_EQ(Form1->chnlcnt->MinValue(), 0);
    EXPECT_EQ(Form1->chnlcnt->MaxValue(), 512);
    // Both timers have their intervals from the start but must stand still until the monitor is
    // used.
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_EQ(Form1->Timer1->Interval(), 333u);
    EXPECT_FALSE(Form1->Timer2->Enabled());
    EXPECT_EQ(Form1->Timer2->Interval(), 50u);
    // Only one combo box: assistive technology names it after its current item.
    EXPECT_EQ(QtPeer(Form1)->findChildren<QComboBox*>().size(), 1);
}

// Follows Qt's focus chain from one designed control to the next and compares the names. The last
// control's step back to the first is not compared: seven controls make six pairs.
TEST_F(MainWindow, TabOrderFollowsTheDesign)
{
    Create();
    const QWidget* expected[] = {QtPeer(Form1->scMemo1),  QtPeer(Form1->scButton1), QtPeer(Form1->scButton2),
                                 QtPeer(Form1->devlist),  QtPeer(Form1->chnlcnt),   QtPeer(Form1->scPanel1),
                                 QtPeer(Form1->scButton3)};
    // The next designed control in the focus chain, past the inner parts of
    // compound controls (a spin box's text field, a memo's viewport).
    auto next = [&](const QWidget* w) {
        // The focus chain is a ring, so the walk ends when it is back at the widget it began with.
        // If it met no other designed control the result is an empty name, which matches none of
        // the expected ones.
        for (QWidget* n = w->nextInFocusChain(); n != w; n = n->nextInFocusChain())
            if (std::find(std::begin(expected), std::end(expected), n) != std::end(expected))
                return n->objectName();
        return QString();
    };
    for (std::size_t i = 0; i + 1 < std::size(expected); ++i)
        EXPECT_EQ(next(expected[i]), expected[i + 1]->objectName())
            << "after " << expected[i]->objectName().toStdString();
}

// Grows the client area from 635 by 299 to 735 by 349 and works out each place from the design.
// Left and right anchors together stretch the log, 617 + 100 = 717 wide and 201 + 50 = 251 high; a
// right anchor alone moves scButton1 from 530 to 630; a left and bottom anchor only lowers devlist
// from 224 to 274.
TEST_F(MainWindow, ControlsFollowTheirAnchorsOnResize)
{
    Create();
    Form1->SetClientWidth(735); // 100 wider
    Form1->SetClientHeight(349); // 50 higher
    EXPECT_EQ(QRect(Form1->scMemo1->Left(), Form1->scMemo1->Top(), Form1->scMemo1->Width(), Form1->scMemo1->Height()),
              QRect(8, 8, 717, 251));
    EXPECT_EQ(QPoint(Form1->scButton1->Left(), Form1->scButton1->Top()), QPoint(630, 265));
    EXPECT_EQ(QPoint(Form1->scButton2->Left(), Form1->scButton2->Top()), QPoint(630, 316));
    EXPECT_EQ(QPoint(Form1->scButton3->Left(), Form1->scButton3->Top()), QPoint(524, 265));
    EXPECT_EQ(QPoint(Form1->devlist->Left(), Form1->devlist->Top()), QPoint(8, 274));
    EXPECT_EQ(QPoint(Form1->chnlcnt->Left(), Form1->chnlcnt->Top()), QPoint(89, 302));
    // The label keeps the size it took from its text, not its designed one.
    EXPECT_EQ(QRect(Form1->scLabel1->Left(), Form1->scLabel1->Top(), Form1->scLabel1->Width(), 13),
              QRect(8, 305, QFontMetrics(QtPeer(Form1)->font()).horizontalAdvance("Channel Count:"), 13));
    // The monitor panel lies on the log view's bounds.
    EXPECT_EQ(QtPeer(Form1->scPanel1)->geometry(), QtPeer(Form1->scMemo1)->geometry());
}

TEST_F(MainWindow, ListsAndOpensTheLastOfTwoInterfaces)
{
    // Set up before the window is created, so that a message during start-up is caught as well.
    DialogRecorder dialogs;
    Create();
    const QStringList log = LogLines();
    // The lines below index into the log, so a wrong count has to end the test here.
    ASSERT_EQ(log.size(), 4) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith("D2XX: VIRT0001=")) << log[0].toStdString();
    EXPECT_TRUE(log[1].startsWith("D2XX: VIRT0002=")) << log[1].toStdString();
    EXPECT_EQ(log[2], "Output on USBDMX Pro port: VIRT0002  Firmware: 1.44");
    EXPECT_EQ(log[3], "  Break: 11  Mark: 12  Frame: 40");
    EXPECT_EQ(Form1->devlist->Items()->Count(), 2);
    EXPECT_TRUE(ToQString((*Form1->devlist->Items())[1]).startsWith("VIRT0002-"));
    // The index counts from 0: the second of the two entries is selected, in step with
    // SelectedSerial and the log's output line.
    EXPECT_EQ(Form1->devlist->ItemIndex(), 1);
    EXPECT_EQ(SelectedSerial, "VIRT0002");
    EXPECT_TRUE(InterfaceOpen);
    EXPECT_TRUE(dialogs.Requests.empty()) << dialogs.Joined();
}

// Numbers outside 0 to 512 go to the nearer bound, and text that is no 32-bit whole number gives
// the default of 256. A leading $ marks hexadecimal, so "$200" is 512. "$FFFFFFFF" ends at 0, as
// the 32-bit value -1 does when it is clamped.
TEST_F(MainWindow, ChannelCountComesFromTheSettingsClampedToTheBox)
{
    struct Case {
        const char* stored;
        int expected;
    } cases[] = {
        {nullptr, 256},   {"1000", 512}, {"-5", 0},    {"0x100", 256},      {"$200", 512},
        {"$FFFFFFFF", 0}, {"12.5", 256}, {"abc", 256}, {"2147483648", 256}, {"10", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(no file)");
        // Removes the previous row's file and resets the program state. The order matters: writing
        // the file before this call would lose it, and writing it after Create would be too late
        // to be read.
        SetUp();
        // Section and key stand here in lower case, while closing writes [Settings] and
        // MaxChannels: the names are matched without regard to case.
        if (c.stored)
            WriteFile(SettingsFileName(), std::string("[settings]\nmaxchannels=") + c.stored + "\n");
        Create();
        EXPECT_EQ(Form1->chnlcnt->ValueAsInt(), c.expected);
        // The box, the global count and the number of labels have to agree once the window is
        // created.
        EXPECT_EQ(ChannelCount, c.expected);
        EXPECT_EQ(int(ChannelLabels.size()), c.expected);
        TearDown();
    }
}

// Sends key presses to the spin box as typing would, so the digits pass its validation and its
// conversion, which SetValue would not exercise.
TEST_F(MainWindow, TypedDigitsOfEveryScriptCountByTheirValue)
{
    Create();
    const struct {
        const char* typed; // UTF-8
        int value;
    } cases[] = {
        {"10", 10},
        {"\uFF13", 3}, // fullwidth 3
        {"\u0663", 3}, // Arabic-Indic 3
        {"\u0967\u0968", 12}, // Devanagari 1 2
        {"\uFF11\uFF10\uFF10", 100}, // fullwidth 100
        {"\u0663\u0660\u0660", 300}, // Arabic-Indic 300
        {"\uFF19\uFF19\uFF19", 512}, // fullwidth 999: the bound
        {"99999999999999999999", 512},
        {"0000007", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // 42 is not among the expected values, so a row whose typing had no effect fails. With the
        // old text selected, the first digit replaces it instead of being added to it.
        Form1->chnlcnt->SetValue(42);
        QtPeer<QSpinBox>(Form1->chnlcnt)->selectAll();
        // Goes by UTF-16 units, which is enough because the digits in the table take one unit
        // each. The key code is 0: only the event's text carries the digit.
        for (const QChar ch : QString::fromUtf8(c.typed)) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(QtPeer(Form1->chnlcnt), &press);
        }
        // Typed text is still pending; this turns it into the value without the box having to lose
        // the focus.
        QtPeer<QSpinBox>(Form1->chnlcnt)->interpretText();
        EXPECT_EQ(Form1->chnlcnt->ValueAsInt(), c.value);
        // The text is rewritten from the value in plain digits: "0000007" becomes "7" and
        // fullwidth 999 becomes "512".
        EXPECT_EQ(QtPeer<QSpinBox>(Form1->chnlcnt)->text(), QString::number(c.value));
    }
    // A letter is refused as it is typed.
    Form1->chnlcnt->SetValue(42);
    // The selection makes the check stricter: a refused letter must not delete the selected 42
    // either.
    QtPeer<QSpinBox>(Form1->chnlcnt)->selectAll();
    QKeyEvent letter(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(QtPeer(Form1->chnlcnt), &letter);
    QtPeer<QSpinBox>(Form1->chnlcnt)->interpretText();
    EXPECT_EQ(Form1->chnlcnt->ValueAsInt(), 42);
}

// The window lies wholly inside the screen's work area.
::testing::AssertionResult InsideTheWorkArea(const TForm& form)
{
    // The available geometry leaves out what the desktop reserves, such as a task bar. A window
    // that just touches the area's edges still counts as inside.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect window(form.Left(), form.Top(), form.Width(), form.Height());
    if (work.contains(window))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window " << ::testing::PrintToString(window)
                                         << " lies outside the work area " << ::testing::PrintToString(work);
}

TEST_F(MainWindow, StoredPositionAndSizeAreAppliedAsRead)
{
    // Partly off the screen, but its title bar can still be taken: it stays.
    WriteFile(SettingsFileName(), "[Settings]\nTop=-5\nLeft=-500\nHeight=400\nWidth=700\n");
    // At Left -500 and 700 wide, the window still reaches 200 pixels to the right of 0, enough to
    // keep it where it was stored.
    Create();
    EXPECT_EQ(Form1->Top(), -5);
    EXPECT_EQ(Form1->Left(), -500);
    EXPECT_EQ(Form1->Height(), 400);
    EXPECT_EQ(Form1->Width(), 700);
    // The resize reached the form before it was shown: the panel follows the log.
    EXPECT_EQ(QtPeer(Form1->scPanel1)->geometry(), QtPeer(Form1->scMemo1)->geometry());
}

TEST_F(MainWindow, AStoredPlaceOffEveryScreenComesBackOntoTheScreen)
{
    // Only the position is of no use here; the stored size must come through the move unchanged.
    WriteFile(SettingsFileName(), "[Settings]\nTop=3000\nLeft=5000\nHeight=400\nWidth=700\n");
    Create();
    EXPECT_TRUE(InsideTheWorkArea(*Form1));
    EXPECT_EQ(Form1->Height(), 400);
    EXPECT_EQ(Form1->Width(), 700);
}

TEST_F(MainWindow, StoredSizesAndPositionsThatCannotWorkAreBroughtBack)
{
    // This first window serves only to measure the designed outer size, which the rows with an
    // unusable size must fall back to. It is torn down before the rows create their own.
    Create();
    const int designedWidth = Form1->Width();
    const int designedHeight = Form1->Height();
    TearDown();
    const TScreenExtent screen = LargestScreenExtent();
    ASSERT_GT(screen.Width, 0);
    ASSERT_GT(screen.Height, 0);
    // Width and height follow the same rule: more than the largest screen is cut to that screen,
    // zero or less gives the designed size, and even 1 is kept. One stored coordinate is enough
    // for the window to be placed, as the last row has Top without Left. Where placed is false the
    // position is not compared.
    const struct {
        const char* settings;
        int width, height;
        bool placed; // a position is stored: the window comes onto the screen
    } cases[] = {
        {"Width=2147483647\nHeight=2147483647", screen.Width, screen.Height, false},
        {"Width=40000\nHeight=40000", screen.Width, screen.Height, false},
        {"Width=0\nHeight=0", designedWidth, designedHeight, false},
        {"Width=-5\nHeight=-2147483648", designedWidth, designedHeight, false},
        {"Top=2147483647\nLeft=2147483647", designedWidth, designedHeight, true},
        {"Top=-2147483648\nHeight=0\nLeft=-2147483648", designedWidth, designedHeight, true},
        {"Top=-20000\nLeft=30000", designedWidth, designedHeight, true},
        {"Width=1\nHeight=1", 1, 1, false},
        {"Top=5000\nWidth=1\nHeight=1", 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        SetUp();
        WriteFile(SettingsFileName(), std::string("[Settings]\n") + c.settings + "\n");
        Create();
        EXPECT_EQ(Form1->Width(), c.width);
        EXPECT_EQ(Form1->Height(), c.height);
        if (c.placed) {
            EXPECT_TRUE(InsideTheWorkArea(*Form1));
        }
        TearDown();
    }
    // Exactly the largest screen is usable.
    SetUp();
    // The limit itself is allowed: width and height equal to the largest screen are taken as they
    // are.
    WriteFile(SettingsFileName(),
              "[Settings]\nWidth=" + std::to_string(screen.Width) + "\nHeight=" + std::to_string(screen.Height) + "\n");
    Create();
    EXPECT_EQ(Form1->Width(), screen.Width);
    EXPECT_EQ(Form1->Height(), screen.Height);
}

// Both ways of closing must write the same file. As there was none before, it is made from
// scratch, so the whole text can be compared, with the order of the keys and the "\n" line ends.
TEST_F(MainWindow, ClosingInTheNormalStateWritesAllFiveKeys)
{
    for (const char* road : {"Quit", "close button"}) {
        SCOPED_TRACE(road);
        SetUp();
        Create();
        // Set after start-up, so the file must hold the window's present state and not what was
        // loaded.
        Form1->SetWidth(650);
        Form1->chnlcnt->SetValue(10);
        if (std::string(road) == "Quit")
            QtPeer<QPushButton>(Form1->scButton2)->click();
        else
            QtPeer(Form1)->close(); // the title bar's close button
        // Read after closing: the form is hidden but still exists until TearDown destroys it, so
        // its position and height can be asked for.
        std::ostringstream expected;
        expected << "[Settings]\nTop=" << Form1->Top() << "\nLeft=" << Form1->Left() << "\nHeight=" << Form1->Height()
                 << "\nWidth=650\nMaxChannels=10\n";
        EXPECT_EQ(ReadFile(SettingsFileName()), expected.str());
        EXPECT_FALSE(Form1->Showing());
        TearDown();
    }
}

// A maximised window's bounds are not worth keeping, so the stored Top and Width stay and no Left
// or Height is added. The rest of the file, with its comment, the foreign section and the "\r\n"
// line ends, must come back byte for byte.
TEST_F(MainWindow, ClosingMaximisedWritesOnlyTheChannelCount)
{
    const std::string before = "; kept\r\n[Other]\r\nA=1\r\n[Settings]\r\nTop=5\r\nWidth=600\r\nMaxChannels=7\r\n";
    WriteFile(SettingsFileName(), before);
    Create();
    Form1->SetWindowState(TWindowState::wsMaximized);
    Form1->chnlcnt->SetValue(300);
    Form1->Close();
    EXPECT_EQ(ReadFile(SettingsFileName()),
              "; kept\r\n[Other]\r\nA=1\r\n[Settings]\r\nTop=5\r\nWidth=600\r\nMaxChannels=300\r\n");
}

TEST_F(MainWindow, UnwritableSettingsShowTheErrorAndTheWindowStillCloses)
{
    Create();
    // Shown first, so that finding it no longer showing at the end proves that Close went through.
    Form1->Show();
    fs::create_directories(SettingsFileName()); // a folder where the file should be
    DialogRecorder dialogs;
    Form1->Close();
    // Exactly one message: the failure is reported once, and there is a first request for the
    // lines below to look at.
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].Source, TDialogSource::Exception);
    EXPECT_EQ(UiToUtf8(dialogs.Requests[0].Text), "Unable to write to " + SettingsFileName() + ".");
    EXPECT_FALSE(Form1->Showing());
}

TEST_F(MainWindow, ClosingStopsTheMonitorBeforeTheInterfaceIsClosed)
{
    Create();
    Form1->Show();
    QtPeer<QPushButton>(Form1->scButton3)->click();
    // Waits until the monitor really runs; closing before that would prove nothing about stopping
    // the timer.
    ASSERT_TRUE(WaitUntil([] { return !QtPeer(Form1->scPanel1)->isHidden() && Form1->Timer1->Enabled(); }));
    fs::create_directories(SettingsFileName()); // the settings cannot be written
    DialogRecorder dialogs;
    // The user reads the "Unable to write" box for a while: ticks would run.
    dialogs.WhileOpen = [](const TDialogRequest& r) {
        // The condition never holds, so the wait lasts its full 1200 ms, time for three ticks of
        // Timer1 at 333 ms. A tick that still ran while the box is open could add a message of its
        // own, and the comparison of all texts below would fail.
        if (r.Source == TDialogSource::Exception)
            WaitUntil([] { return false; }, std::chrono::milliseconds(1200));
    };
    Form1->Close();
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Unable to write to " + SettingsFileName() + "."});
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_FALSE(Form1->Timer2->Enabled());
    EXPECT_FALSE(Form1->Showing());
}

// A handler's exception must be caught before it gets into Qt's event code, and shown as an error
// box. The second call through Guard shows that handlers still run afterwards.
TEST_F(MainWindow, AnEscapingExceptionIsShownAndTheLoopGoesOn)
{
    Create();
    DialogRecorder dialogs;
    int after = 0;
    Form1->scButton3->OnClick = [](TObject*) { throw Exception("Channel map broken"); };
    QtPeer<QPushButton>(Form1->scButton3)->click();
    Application->Guard([&] { ++after; });
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    // The box ends the message with a full stop that the exception's text does not have.
    EXPECT_EQ(dialogs.Requests[0].Text, "Channel map broken.");
    EXPECT_EQ(dialogs.Requests[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(after, 1);
}

TEST_F(MainWindow, SnapshotAndMonitorShowTheEmulatedFrames)
{
    DialogRecorder dialogs;
    Create();
    Form1->Show();
    // Changed after creation, so the snapshot below dumps 60 channels while the monitor keeps the
    // 256 labels made at start-up.
    Form1->chnlcnt->SetValue(60);
    const int before = Form1->scMemo1->Lines()->Count();
    // The click only starts the reading: the caption changes at once, and the result comes while
    // WaitUntil lets the program run on.
    QtPeer<QPushButton>(Form1->scButton1)->click();
    EXPECT_EQ(Form1->scButton1->Caption(), "Reading...");
    ASSERT_TRUE(WaitUntil([] { return Form1->scButton1->Caption() == "Read Snapshot"; }));
    const QStringList log = LogLines();
    // One line, or two when the output-only exchange also brought a packet.
    ASSERT_TRUE(log.size() == before + 1 || log.size() == before + 2) << log.join('\n').toStdString();
    for (int i = before; i < log.size(); ++i) {
        ASSERT_TRUE(log[i].startsWith("DMX in: ")) << log[i].toStdString();
        EXPECT_EQ(DumpedBytes(log[i]).size(), 60u);
        EXPECT_TRUE(CountsUp(DumpedBytes(log[i]))) << log[i].toStdString();
    }

    QtPeer<QPushButton>(Form1->scButton3)->click();
    EXPECT_TRUE(QtPeer(Form1->scPanel1)->isVisible());
    EXPECT_FALSE(QtPeer(Form1->scMemo1)->isVisible());
    ASSERT_TRUE(WaitUntil(EveryLabelHoldsAValue));
    EXPECT_EQ(ChannelLabels.size(), 256u);
    EXPECT_TRUE(CountsUp(LabelValues()));
    // A live line: nothing dimmed, no line status.
    EXPECT_FALSE(ChannelLabels[0]->Dimmed());
    EXPECT_FALSE(Form1->linestatus->Visible());

    // A snapshot between two monitor ticks empties the log and stops the monitor.
    ASSERT_TRUE(WaitUntil([] { return Form1->Timer1->Enabled(); }));
    QtPeer<QPushButton>(Form1->scButton1)->click();
    // Checked right after the click with no waiting between, so the timer must be stopped and the
    // views changed within the click itself.
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_TRUE(QtPeer(Form1->scMemo1)->isVisible());
    EXPECT_FALSE(QtPeer(Form1->scPanel1)->isVisible());
    ASSERT_TRUE(WaitUntil([] { return !ReadingSnapshot; }));
    // The log was emptied, so not even the start-up lines with the interfaces may be left, only
    // dumped frames.
    for (const QString& line : LogLines())
        EXPECT_TRUE(line.startsWith("DMX in: ")) << line.toStdString();
    EXPECT_TRUE(dialogs.Requests.empty()) << dialogs.Joined();
}

TEST(Style, DarkSlateDarkensEveryWindowAndUnknownNamesKeepTheLook)
{
    DialogRecorder dialogs;
    // Kept before any style is tried: the unknown name is tested first, and the palette must still
    // equal this one afterwards.
    const QPalette standard = QApplication::palette();
    EXPECT_FALSE(TStyleManager::TrySetStyle("Neon Fog"));
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].Source, TDialogSource::Style);
    EXPECT_NE(UiToUtf8(dialogs.Requests[0].Text).find("Neon Fog"), std::string::npos);
    EXPECT_EQ(QApplication::palette(), standard);

    EXPECT_TRUE(TStyleManager::TrySetStyle("Charcoal Dark Slate"));
    // Lightness runs from 0 to 255: a dark window colour needs a light text colour with it to stay
    // readable.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 80);
    EXPECT_GT(QApplication::palette().color(QPalette::WindowText).lightness(), 180);
    EXPECT_EQ(TStyleManager::ActiveStyleName(), "Charcoal Dark Slate");
}

TEST(CommandLine, QtsOwnOptionsPassToTheBackend)
{
    // The lists of Qt's options come from the backend. Options with a value have to be known apart
    // from plain flags, so that "offscreen" after -platform is taken as its value and not as an
    // argument of the program's own.
    const TBackendOptions qt = BackendCommandLineOptions();
    const TPassThroughOptions passThrough{qt.WithValue, qt.Flags};
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"lumivane", "-platform", "offscreen", "-reverse"},
          std::vector<std::string>{"lumivane", "--style=Fusion", "-qwindowtitle", "x", "-sync"}}) {
        // An empty result means that the command line leaves nothing for the program to finish
        // with, so start-up can go on. The rows cover one and two dashes, and a value after an
        // equals sign.
        EXPECT_EQ(HandleCommandLine(args, passThrough, stdout, stderr), std::nullopt) << args[1];
    }
}
