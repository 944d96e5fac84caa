// How often the analyzer's grid repaints while a line brings 44 frames a
// second of 512 slots that all change, beside the main window's monitor
// refreshes per second on the same line in the same run. On Linux both read
// the emulator tool's pseudo-terminal (--rate 44 --slots 512); on Windows
// they read the in-process virtual interface (40 frames a second), or the
// interface given.
//
//   analyzer_repaints [seconds] [device]     (10 s; each window that long)
#include "AnalyzerWindowBench.h"
#include "MainMonitor.h"
#include "app/dmxread.h"
#include "os/Environment.h"
#include "windowprotocol/USBDMXPro.h"

#ifndef _WIN32
#include "e2e/EmulatorProcess.h"
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace std::chrono_literals;

// Grid paints while the analyzer reads `device` for `seconds`, after a
// second for the window to settle; `lineRate` gets the frames per second
// its line status showed at the end.
int AnalyzerRepaints(const std::string& device, int seconds, std::string& lineRate)
{
    OpenAnalyzer(device);
    int paints = 0;
    AfterGridPaint([&paints] { ++paints; });
    RunEventsFor(1s);
    paints = 0;
    RunEventsFor(std::chrono::seconds(seconds));
    const int counted = paints;
    for (int i = 0; i < AnalyzerForm->status->PartCount(); ++i)
        if (AnalyzerForm->status->Part(i).Name == UnicodeString("Frames per second"))
            lineRate = UiToUtf8(AnalyzerForm->status->Part(i).Value);
    CloseAnalyzer();
    return counted;
}

// Monitor ticks that showed other values than the tick before, while the
// main window's monitor reads the device LUMIVANE_DEVICES names.
int MonitorRefreshes(int seconds)
{
    ShowMainWindowMonitor();
    EnumerateInterfaces();
    OpenInterface();
    int refreshes = 0;
    Form1->Timer1->SetOnTimer([&refreshes](TObject* sender) {
        const UnicodeString before = ChannelLabels[0]->Caption() + ChannelLabels[1]->Caption();
        Form1->Timer1Timer(sender);
        refreshes += ChannelLabels[0]->Caption() + ChannelLabels[1]->Caption() != before;
    });
    Form1->scButton3Click(nullptr);
    RunEventsFor(1s);
    refreshes = 0;
    RunEventsFor(std::chrono::seconds(seconds));
    const int counted = refreshes;
    Form1->Timer1->SetEnabled(false);
    CloseInterface();
    delete Form1;
    Form1 = nullptr;
    return counted;
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
#ifndef _WIN32
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EmulatorProcess tool({"--rate", "44", "--slots", "512"});
    if (tool.Path().empty()) {
        std::fprintf(stderr, "%s\n", tool.Error().c_str());
        return 1;
    }
    const std::string device = argc > 2 ? argv[2] : tool.Path();
    const char* line = argc > 2 ? "the line given" : "the emulator tool, 44 frames/s of 512 changing slots";
#else
    const std::string device = argc > 2 ? argv[2] : "virtual";
    const char* line = argc > 2 ? "the line given" : "the virtual interface, 40 frames/s of 512 changing slots";
#endif
    SetEnvironmentValue("LUMIVANE_DEVICES", device);
    TApplication app(argc, argv);
    Application->Initialize();

    std::string lineRate;
    const int repaints = AnalyzerRepaints(device, seconds, lineRate);
    const int refreshes = MonitorRefreshes(seconds);
    const double repaintRate = repaints / double(seconds);
    const double refreshRate = refreshes / double(seconds);
    std::printf("analyzer_repaints: %d s each, %s\n", seconds, line);
    std::printf("  analyzer's grid repaints:              %6.2f /s (goal at least 40; the line: %s frames/s)\n",
                repaintRate, lineRate.c_str());
    std::printf("  main window's monitor refreshes (ref.): %6.2f /s\n", refreshRate);
    std::printf("  ratio: %.1f\n", refreshRate > 0 ? repaintRate / refreshRate : 0.0);
    return 0;
}
