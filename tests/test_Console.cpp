// The console front end: its command line, and the window's start-up steps
// printing their log lines, against the emulated interfaces.
#include "console/ConsoleCommandLine.h"
#include "console/ConsoleView.h"
#include "ftd2xx/BackendSelect.h"
#include "os/Environment.h"
#include "base/Synchronize.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// A stream backed by a file, read back whole.
class Capture {
public:
    // The counter gives each object its own file, as a test may hold two at once. Mode "w+b"
    // empties a file left by an earlier run, allows reading back, and keeps line ends as written.
    Capture()
    {
        static int counter = 0;
        FPath = std::filesystem::temp_directory_path() / ("lumivane-console-" + std::to_string(++counter) + ".txt");
        FFile = std::fopen(FPath.string().c_str(), "w+b");
    }
    // The file is closed before it is removed because Windows may refuse to remove an open one.
    // The error_code form keeps a failed removal from throwing out of the destructor.
    ~Capture()
    {
        if (FFile)
            std::fclose(FFile);
        std::error_code ignored;
        std::filesystem::remove(FPath, ignored);
    }
    // The stream stays owned by this object; whoever borrows it must not close it.
    std::FILE* File() const { return FFile; }
    // Reads from the start to the end, which leaves the position behind the text again, so it can
    // be called more than once.
    std::string Text() const
    {
        std::fflush(FFile);
        std::rewind(FFile);
        std::string text;
        char chunk[4096];
        while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, FFile))
            text.append(chunk, n);
        return text;
    }

private:
    std::filesystem::path FPath;
    std::FILE* FFile = nullptr;
};

// Help wins over version, but an unknown argument wins over a valid "-v" and nothing is printed to
// the output.
TEST(ConsoleCommandLine, EndsAtOnceOrStartsAsTheTableSays)
{
    struct Case {
        std::vector<std::string> arguments;
        std::optional<int> status;
        std::string outStart, errStart;
    };
    const Case cases[] = {
        {{}, std::nullopt, "", ""},
        {{"--version"}, 0, std::string("Lumivane ") + LUMIVANE_VERSION + "\n", ""},
        {{"-v"}, 0, "Lumivane ", ""},
        {{"--help"}, 0, "Usage: lumivane [options]\n", ""},
        {{"--version", "-h"}, 0, "Usage: lumivane", ""},
        {{"--bogus"}, 2, "", "Unknown option '--bogus'.\nUsage: lumivane"},
        {{"-v", "COM5"}, 2, "", "Unknown option 'COM5'."},
    };
    for (const Case& c : cases) {
        Capture out, err;
        EXPECT_EQ(HandleConsoleCommandLine(c.arguments, out.File(), err.File()), c.status) << c.arguments.size();
        EXPECT_EQ(out.Text().substr(0, c.outStart.size()), c.outStart);
        EXPECT_EQ(err.Text().substr(0, c.errStart.size()), c.errStart);
        // An empty expected start matches any text, so these cases need their own check that
        // nothing was printed.
        if (c.outStart.empty()) {
            EXPECT_EQ(out.Text(), "");
        }
    }
}

TEST(ConsoleStartUp, ListsTheInterfacesOpensTheLastAndPrintsItsParameters)
{
    SetEnvironmentValue("LUMIVANE_DEVICES", "virtual:2");
    // The reset follows the setting of the variable, so that the backend is chosen from the new
    // value and not kept from an earlier test.
    FtResetBackendForTests();
    Capture out;
    TConsoleView view(out.File(), 256);
    // Taken before the start-up runs, to check at the end that the start-up puts back the view it
    // found.
    TProtocolView* const before = ProtocolView();
    EXPECT_TRUE(RunConsoleStartUp(view));
    // Both interfaces are listed, but only the last, VIRT0002, is opened. The log joins serial and
    // description with "=", the device list below with "-".
    EXPECT_EQ(out.Text(),
              "D2XX: VIRT0001=Lumivane virtual DMX interface\n"
              "D2XX: VIRT0002=Lumivane virtual DMX interface\n"
              "Output on USBDMX Pro port: VIRT0002  Firmware: 1.44\n"
              "  Break: 11  Mark: 12  Frame: 40\n");
    EXPECT_EQ(view.DeviceList(),
              (std::vector<UnicodeString>{"VIRT0001-Lumivane virtual DMX interface",
                                          "VIRT0002-Lumivane virtual DMX interface"}));
    EXPECT_EQ(ProtocolView(), before) << "the view is no longer reported to";
}

TEST(ConsoleStartUp, IsFalseWhenNoInterfaceOpens)
{
    // The two ways to fail: no interface is found at all, or one is listed but cannot be opened.
    const struct {
        const char* devices;
        std::string log;
    } cases[] = {
        {"virtual:0", "DMX Interface missing! Could not find a valid DMX interface.\n"},
        {"/dev/null", "D2XX: /dev/null=/dev/null\nFailed to open DMX interface Serial #: /dev/null\n"},
    };
    for (const auto& c : cases) {
        // An interface that opened before must not count for the next start-up.
        SetEnvironmentValue("LUMIVANE_DEVICES", "virtual");
        FtResetBackendForTests();
        Capture first;
        TConsoleView opening(first.File(), 256);
        // If this start-up did not succeed, the case would have no earlier success to guard
        // against, so the test stops here.
        ASSERT_TRUE(RunConsoleStartUp(opening));

        SetEnvironmentValue("LUMIVANE_DEVICES", c.devices);
        FtResetBackendForTests();
        Capture out;
        TConsoleView view(out.File(), 256);
        EXPECT_FALSE(RunConsoleStartUp(view)) << c.devices;
        EXPECT_EQ(out.Text(), c.log) << c.devices;
    }
}

TEST(ConsoleLoop, ATurnRunsTheCallAWorkerHandedOver)
{
    // Installed before the worker starts, so that its call can wake the waiting main thread.
    InstallConsoleWakeHook();
    Capture out;
    TConsoleView view(out.File(), 24);
    bool ranOnMainThread = false;
    std::thread worker([&] { Synchronize([&] { ranOnMainThread = IsMainThread(); }); });
    RunSynchronizeUntil([&] { return ranOnMainThread; });
    // The worker uses this function's locals, and destroying a thread that was not joined would
    // end the program.
    worker.join();
    EXPECT_TRUE(ranOnMainThread);

    // The view's turn of the loop runs a handed-over call too.
    bool ran = false;
    std::thread second([&] { Synchronize([&] { ran = true; }); });
    // A turn may come before the worker has handed its call over, so turns are repeated until it
    // has run.
    while (!ran)
        view.ProcessMessages();
    second.join();
    EXPECT_EQ(view.ChannelCountValue(), 24);
}

} // namespace
