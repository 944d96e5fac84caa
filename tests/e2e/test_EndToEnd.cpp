// The program's code against the emulator tool on a pseudo-terminal, through
// the real serial backend: start-up lines, a snapshot line and monitor labels
// that agree with the emulator's frames (channels counting up by one), the
// exact messages the window sends at start-up and on closing, and a port
// that another program holds. Lines of other kinds: test_WindowOnLines.cpp.
#include "EmulatorProcess.h"
#include "OwnTool.h"
#include "settings/Settings.h"
#include "app/dmxread.h"
#include "os/SerialPort.h"
#include "support/DialogRecorder.h"
#include "support/Frames.h"
#include "support/ProgramState.h"
#include "support/QtPrinters.h"
#include "support/WaitUntil.h"
#include "support/WireFrames.h"
#include "windowprotocol/USBDMXPro.h"
#include "vcl/qt/QtPeer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

class EndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Emulator = std::make_unique<EmulatorProcess>();
        ASSERT_FALSE(Emulator->Path().empty()) << Emulator->Error();
        setenv("LUMIVANE_DEVICES", Emulator->Path().c_str(), 1);
    }
    static void TearDownTestSuite() { Emulator.reset(); }

    void SetUp() override
    {
        std::remove(SettingsFileName().c_str());
        Application->CreateForm(Form1);
        Form1->Show();
    }
    void TearDown() override
    {
        Form1->Close();
        Application->DestroyMainForm();
        Form1 = nullptr;
        std::remove(SettingsFileName().c_str());
    }

    static std::unique_ptr<EmulatorProcess> Emulator;
    DialogRecorder Dialogs;
};

std::unique_ptr<EmulatorProcess> EndToEnd::Emulator;

// The tool prints every message it takes from the host.
class EndToEndRequests : public OwnTool {
protected:
    EndToEndRequests() : OwnTool({"--echo-requests"}) {}
};

// Writes bytes to the terminal as a host would, in raw mode.
testing::AssertionResult WriteToTerminal(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return testing::AssertionFailure() << "cannot open " << path;
    termios t{};
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    if (!written)
        return testing::AssertionFailure() << "cannot write to " << path;
    return testing::AssertionSuccess();
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string all;
    for (const auto& l : lines)
        all += l + '\n';
    return all;
}

} // namespace

TEST_F(EndToEnd, StartsWithTheInterfaceOpenAndItsParametersLogged)
{
    const QString path = QString::fromStdString(Emulator->Path());
    const QStringList log = LogLines();
    ASSERT_EQ(log.size(), 3) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith("D2XX: " + path + "=")) << log[0].toStdString();
    EXPECT_EQ(log[1], "Output on USBDMX Pro port: " + path + "  Firmware: 1.44");
    EXPECT_EQ(log[2], "  Break: 11  Mark: 12  Frame: 40");
    EXPECT_TRUE(Dialogs.Requests.empty()) << Dialogs.Joined();
}

TEST_F(EndToEnd, SnapshotAndMonitorShowTheEmulatorsFrames)
{
    const int before = Form1->scMemo1->Lines()->Count();
    QtPeer<QPushButton>(Form1->scButton1)->click();
    ASSERT_TRUE(WaitUntil([] { return !ReadingSnapshot; }));
    EXPECT_EQ(Form1->scButton1->Caption(), "Read Snapshot");
    const QStringList log = LogLines();
    ASSERT_GT(log.size(), before);
    const QString line = log[before];
    ASSERT_TRUE(line.startsWith("DMX in: ")) << line.toStdString();
    const std::vector<int> dumped = DumpedBytes(line);
    EXPECT_EQ(int(dumped.size()), Form1->chnlcnt->ValueAsInt());
    EXPECT_TRUE(CountsUp(dumped)) << line.toStdString();

    QtPeer<QPushButton>(Form1->scButton3)->click();
    ASSERT_TRUE(WaitUntil(EveryLabelHoldsAValue));
    EXPECT_TRUE(CountsUp(LabelValues()));
    EXPECT_TRUE(Dialogs.Requests.empty()) << Dialogs.Joined();
}

TEST_F(EndToEndRequests, StartUpSendsOutputOnlyThenGetParametersAndClosingSendsNothing)
{
    const std::string outputOnly = "request: 7E 06 01 00 00 E7";
    const std::string getParameters = "request: 7E 03 02 00 00 00 E7";
    Application->CreateForm(Form1);
    Form1->Show();
    ASSERT_TRUE(Tool.WaitForLines(2)) << JoinLines(Tool.Lines());
    EXPECT_EQ(Tool.Lines(), (std::vector<std::string>{outputOnly, getParameters}));
    EXPECT_EQ(Form1->scMemo1->Lines()->Count(), 3) << "the parameters reply was not logged";

    // An idle window sends nothing, and neither does closing it.
    WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    CloseWindow();
    // The terminal keeps the order of what is written to it: a message of our
    // own written now is printed after anything the window sent.
    const std::vector<unsigned char> marker{0x7E, 0x3F, 0x00, 0x00, 0xE7};
    ASSERT_TRUE(WriteToTerminal(Tool.Path(), marker));
    ASSERT_TRUE(Tool.WaitForLines(3)) << JoinLines(Tool.Lines());
    EXPECT_EQ(Tool.Lines(), (std::vector<std::string>{outputOnly, getParameters, "request: 7E 3F 00 00 E7"}));
    EXPECT_TRUE(Dialogs.Requests.empty()) << Dialogs.Joined();
}

TEST_F(EndToEndRequests, APortHeldByAnotherProgramFailsToOpenAndTheHolderReadsOn)
{
    // The other program holds the port, the reply to its request unread.
    int cause = 0;
    const int other = OpenSerialPort(Tool.Path(), cause);
    ASSERT_GE(other, 0) << std::strerror(cause);
    std::size_t n = 0;
    ASSERT_TRUE(WriteSerialPort(other, GetParameters.data(), GetParameters.size(), std::chrono::seconds(1), n));
    ASSERT_TRUE(WaitUntil([&] { return SerialPortWaiting(other, n) && n >= DefaultParametersReply.size(); }));

    ResetProgramState();
    Application->CreateForm(Form1);
    const QString path = QString::fromStdString(Tool.Path());
    EXPECT_EQ(Dialogs.Texts(), std::vector<std::string>{"Open_USB_Device_By_Serial_Number - Device not opened..."});
    const QStringList log = LogLines();
    ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
    EXPECT_EQ(log[1], "Failed to open DMX interface Serial #: " + path);

    Bytes reply(DefaultParametersReply.size());
    ASSERT_TRUE(ReadSerialPort(other, reply.data(), reply.size(), std::chrono::seconds(2), n));
    reply.resize(n);
    EXPECT_EQ(reply, DefaultParametersReply) << "the failed open took or dropped the holder's bytes";
    EXPECT_EQ(Tool.Lines(), std::vector<std::string>{"request: 7E 03 02 00 00 00 E7"}) << "the window sent something";

    // Once the other program has closed the port, the next start opens it.
    CloseSerialPort(other);
    CloseWindow();
    ResetProgramState();
    Dialogs.Requests.clear();
    Application->CreateForm(Form1);
    const QStringList opened = LogLines();
    ASSERT_EQ(opened.size(), 3) << opened.join('\n').toStdString();
    EXPECT_EQ(opened[1], "Output on USBDMX Pro port: " + path + "  Firmware: 1.44");
    EXPECT_TRUE(Dialogs.Requests.empty()) << Dialogs.Joined();
}
