// The program's code against the emulator tool on a pseudo-terminal, through
// the real serial backend: start-up lines, a snapshot line and monitor labels
// that agree with the emulator's frames (channels counting up by one).
#include "EmulatorProcess.h"
#include "app/Settings.h"
#include "app/dmxread.h"
#include "support/DialogRecorder.h"
#include "support/Frames.h"
#include "support/QtPrinters.h"
#include "support/WaitUntil.h"
#include "widget/USBDMXPro.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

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
        Form1->show();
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

} // namespace

TEST_F(EndToEnd, StartsWithTheInterfaceOpenAndItsParametersLogged)
{
    const QString path = QString::fromStdString(Emulator->Path());
    const QStringList log = Form1->scMemo1->Lines()->ToStringList();
    ASSERT_EQ(log.size(), 3) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith("D2XX: " + path + "=")) << log[0].toStdString();
    EXPECT_EQ(log[1], "Output on USBDMX Pro port: " + path + "  Firmware: 1.44");
    EXPECT_EQ(log[2], "  Break: 11  Mark: 12  Frame: 40");
    EXPECT_TRUE(Dialogs.Requests.empty()) << Dialogs.Texts().join('\n').toStdString();
}

TEST_F(EndToEnd, SnapshotAndMonitorShowTheEmulatorsFrames)
{
    const int before = Form1->scMemo1->Lines()->Count();
    Form1->scButton1->click();
    ASSERT_TRUE(WaitUntil([] { return !ReadingSnapshot; }));
    EXPECT_EQ(Form1->scButton1->Caption(), "Read Snapshot");
    const QStringList log = Form1->scMemo1->Lines()->ToStringList();
    ASSERT_GT(log.size(), before);
    const QString line = log[before];
    ASSERT_TRUE(line.startsWith("DMX in: ")) << line.toStdString();
    const std::vector<int> dumped = DumpedBytes(line);
    EXPECT_EQ(int(dumped.size()), Form1->chnlcnt->ValueAsInt());
    EXPECT_TRUE(CountsUp(dumped)) << line.toStdString();

    Form1->scButton3->click();
    ASSERT_TRUE(WaitUntil(EveryLabelHoldsAValue));
    EXPECT_TRUE(CountsUp(LabelValues()));
    EXPECT_TRUE(Dialogs.Requests.empty()) << Dialogs.Texts().join('\n').toStdString();
}
