// The main thread's CPU time per frame in the analyzer's window: the
// hand-over's wake and take, the copy of the change tracker's channels, the
// invalidation of the changed cells and the grid's paint of 512 changed
// cells. Beside it, the reference measured in the same run: a plain painted
// control of the grid's size and font that paints the same 512 numbers with
// no logic (their texts made from the frame, then one FillRect and one
// TextRect per cell at the grid's cell places).
//
// The window reads a pseudo-terminal this program writes, one 512-slot
// frame at a time, every slot changed. Each frame is written, then the
// reading thread is given 5 ms to hand it over (a sleep: no CPU time of the
// main thread), then the main thread's turn of the event loop and the
// grid's paint are timed in its own CPU time. The two windows take turns.
//
//   analyzer_paint_cpu [frames]     (1000 by default)
#include "AnalyzerWindowBench.h"
#include "DumpLatency.h"
#include "Figures.h"
#include "analyzer/window/Palette.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

double ThreadCpuMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The reference: 512 numbers on a plain painted control.
class PlainNumbers {
public:
    PlainNumbers(const TscPaintBox& like)
        : FForm(like.Width() + 2 * like.Left(), like.Height() + 2 * like.Top()),
          FLayout(GridLayout::ForWidth(like.Width()))
    {
        FForm.SetFont(AnalyzerForm->Font());
        FBox = new TscPaintBox(&FForm);
        FBox->SetBounds(like.Left(), like.Top(), like.Width(), like.Height());
        FBox->OnPaint = [this](TCanvas& c) {
            for (int channel = 1; channel <= GridLayout::Channels; ++channel) {
                const TRect cell = FLayout.CellRect(channel);
                c.FillRect(cell, Palette::Base);
                c.TextRect(cell, FTexts[static_cast<std::size_t>(channel - 1)], Palette::Text, TAlignment::taCenter);
            }
        };
        FForm.Show();
    }
    // The frame's texts, then the whole control painted.
    void Show(const std::vector<unsigned char>& packet)
    {
        for (std::size_t i = 0; i < FTexts.size(); ++i)
            FTexts[i] = IntToStr(packet[6 + i]);
        FBox->Invalidate();
        Application->ProcessMessages();
        FBox->Update();
    }

private:
    TForm FForm;
    GridLayout FLayout;
    TscPaintBox* FBox = nullptr;
    std::array<UnicodeString, 512> FTexts;
};

bool WaitForRequest(int master)
{
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0)
        return false;
    unsigned char in[64];
    return read(master, in, sizeof in) > 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const dumplatency::Terminal t = dumplatency::OpenTerminal();
    setenv("LUMIVANE_DEVICES", t.path.c_str(), 1); // the terminal is listed, as the tests do
    TApplication app(argc, argv);
    Application->Initialize();
    OpenAnalyzer(t.path);
    // Its status and scope run on their own clocks; per frame there is only
    // what a frame brings.
    AnalyzerForm->statusTimer->SetEnabled(false);
    if (!WaitForRequest(t.master)) {
        std::fprintf(stderr, "the window did not ask for DMX\n");
        return 1;
    }
    UnicodeString shown;
    AfterGridPaint([&shown] { shown = AnalyzerForm->grid->Part(0).Value; });
    PlainNumbers plain(*AnalyzerForm->grid);
    RunEventsFor(200ms);

    std::vector<double> window, reference;
    int missed = 0;
    for (int k = 0; k < frames; ++k) {
        const std::vector<unsigned char> packet = dumplatency::Packet(k);
        if (write(t.master, packet.data(), packet.size()) != static_cast<ssize_t>(packet.size()))
            std::fprintf(stderr, "short write to the terminal\n");
        std::this_thread::sleep_for(5ms);
        shown = UnicodeString();
        double t0 = ThreadCpuMicros();
        Application->ProcessMessages();
        AnalyzerForm->grid->Update();
        double t1 = ThreadCpuMicros();
        if (shown == IntToStr(packet[6]))
            window.push_back(t1 - t0);
        else
            ++missed; // not handed over in time, or not painted: no sample

        t0 = ThreadCpuMicros();
        plain.Show(packet);
        t1 = ThreadCpuMicros();
        reference.push_back(t1 - t0);
    }
    CloseAnalyzer();
    if (window.empty()) {
        std::fprintf(stderr, "no frame was painted\n");
        return 1;
    }
    const Figures w = Summarize(window), r = Summarize(reference);
    double wSum = 0, rSum = 0;
    for (double v : window)
        wSum += v;
    for (double v : reference)
        rSum += v;
    std::printf("analyzer_paint_cpu: %d frames of 512 changed slots, main thread CPU per frame\n", frames);
    std::printf("  %-36s %9s %9s %9s %9s\n", "", "median", "p99", "max", "mean");
    std::printf("  %-36s %7.1f us %7.1f us %7.1f us %7.1f us  (%zu frames painted, %d missed)\n",
                "analyzer: take, copy, paint", w.Median, w.P99, w.Max, wSum / window.size(), window.size(), missed);
    std::printf("  %-36s %7.1f us %7.1f us %7.1f us %7.1f us\n", "reference: plain paint of 512 numbers", r.Median,
                r.P99, r.Max, rSum / reference.size());
    std::printf("  ratio of medians: %.2f (goal at most 1.50), of means: %.2f\n", w.Median / r.Median,
                (wSum / window.size()) / (rSum / reference.size()));
    return 0;
}
