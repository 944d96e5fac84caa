// Frame-to-screen latency of the analyzer's window: from the frame written
// into the pseudo-terminal to the end of the grid's paint that shows it,
// beside lumivane-dump's latency to its line for the same frames (and the
// floor, a bare reader) measured in the same run, dump_latency's way. This
// program plays the interface: one 512-slot received-DMX packet every 1/44 s,
// every slot changed; a frame is known on the grid by its first slot's value.
// Frames that came while an earlier one waited to be painted are shown
// together with the next (coalesced) and have no latency of their own.
//
//   analyzer_latency [frames]     (1000 by default)
#include "AnalyzerWindowBench.h"
#include "DumpLatency.h"
#include "base/Synchronize.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace dumplatency;
using Micros = std::chrono::duration<double, std::micro>;

// Plays the frames on time once the window has asked for DMX, then closes
// the window.
void PlayFrames(const Terminal& t, int frames, std::vector<Clock::time_point>& sent, std::atomic<int>& sentCount)
{
    unsigned char in[256];
    pollfd request{t.master, POLLIN, 0};
    if (poll(&request, 1, 5000) <= 0 || read(t.master, in, sizeof in) <= 0)
        std::fprintf(stderr, "the window did not ask for DMX\n");
    auto next = Clock::now() + Period();
    for (int k = 0; k < frames; ++k) {
        std::this_thread::sleep_until(next);
        next += Period();
        const std::vector<unsigned char> packet = Packet(k);
        sent[static_cast<std::size_t>(k)] = Clock::now();
        sentCount = k + 1; // before the write: a paint may come before it returns
        if (write(t.master, packet.data(), packet.size()) != static_cast<ssize_t>(packet.size()))
            std::fprintf(stderr, "short write to the terminal\n");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Queue([] { AnalyzerForm->Close(); });
}

Result RunAnalyzer(const Terminal& t, int frames, int& painted)
{
    std::vector<Clock::time_point> sent(static_cast<std::size_t>(frames));
    std::atomic<int> sentCount{0};
    // The first paint that showed each frame.
    std::vector<std::optional<Clock::time_point>> paintedAt(static_cast<std::size_t>(frames));
    OpenAnalyzer(t.path);
    AfterGridPaint([&] {
        const auto now = Clock::now();
        const std::string shown = UiToUtf8(AnalyzerForm->grid->Part(0).Value);
        if (shown.empty())
            return;
        // The newest frame written whose first slot holds that value.
        const int value = std::atoi(shown.c_str());
        int k = sentCount - 1;
        while (k >= 0 && k % 256 != value)
            --k;
        if (k >= 0 && !paintedAt[static_cast<std::size_t>(k)])
            paintedAt[static_cast<std::size_t>(k)] = now;
    });
    std::thread player([&] { PlayFrames(t, frames, sent, sentCount); });
    Application->Run();
    player.join();
    AnalyzerForm = nullptr; // Run destroyed it
    AnalyzerStartDevice.clear();
    std::remove(SettingsFileName(AnalyzerProgram).c_str());

    Result r;
    for (int k = 0; k < frames; ++k)
        if (const auto& at = paintedAt[static_cast<std::size_t>(k)])
            r.latencies.push_back(Micros(*at - sent[static_cast<std::size_t>(k)]).count());
    painted = static_cast<int>(r.latencies.size());
    r.lines = r.latencies.size();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    std::signal(SIGPIPE, SIG_IGN);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const Terminal t = OpenTerminal();
    setenv("LUMIVANE_DEVICES", t.path.c_str(), 1); // the terminal is listed, as the tests do
    std::printf("analyzer_latency: %d frames of %d slots at %.0f frames/s through %s\n", frames, Slots, FramesPerSecond,
                t.path.c_str());
    const auto [floor, dump] = MeasureFloorAndDump(t, frames);

    TApplication app(argc, argv);
    Application->Initialize();
    int painted = 0;
    const Result window = RunAnalyzer(t, frames, painted);
    std::printf("%-22s %9.3f ms %9.3f ms   %4d of %d frames painted (the others coalesced)\n", "analyzer's grid",
                Percentile(window.latencies, 0.5) / 1000, Percentile(window.latencies, 0.99) / 1000, painted, frames);
    const double dumpMedian = Percentile(dump.latencies, 0.5);
    const double windowMedian = Percentile(window.latencies, 0.5);
    std::printf("analyzer's median: %.3f ms (goal: at most 25 ms), %.3f ms above the dump's, %.1f times it\n",
                windowMedian / 1000, (windowMedian - dumpMedian) / 1000,
                dumpMedian > 0 ? windowMedian / dumpMedian : 0);
    return painted > 0 ? 0 : 1;
}
