// Main-thread cost of showing one 512-slot packet in 512 channel labels, on
// the offscreen platform: (a) every value changed, (b) no value changed, and
// how many labels repaint in (b). Prints medians over 100 applications.
#include "app/dmxread.h"
#include "protocol/USBDMXPro.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

ByteString Packet(int first)
{
    ByteString p{'\x7E', '\x05', '\x02', '\x02', '\0', '\0'};
    for (int i = 0; i < 512; ++i)
        p += char((first + i) & 0xFF);
    return p + '\xE7';
}

class PaintCounter : public QObject {
public:
    int Paints = 0;
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

double MedianMicros(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication app(argc, argv);
    Application->Initialize();
    Form1 = new TForm1();
    DmxHeader = ByteString("\x7E\x05\x02", 3);
    ChannelCount = 512;
    ChannelLabels.assign(512, nullptr);
    Form1->resize(2400, 1400); // every label on screen, so repaints are real
    Form1->drawlabels();
    Form1->scMemo1->SetVisible(false);
    Form1->scPanel1->SetVisible(true);
    Form1->show();
    Application->ProcessMessages();

    PaintCounter counter;
    for (TscLabel* l : ChannelLabels)
        l->installEventFilter(&counter);

    using Clock = std::chrono::steady_clock;
    const ByteString packets[2] = {Packet(0), Packet(1)};
    std::vector<double> changedCall, changedWithPaint, sameCall, sameWithPaint;
    for (int i = 0; i < 100; ++i) {
        auto t0 = Clock::now();
        ShowChannelValues(packets[i % 2]);
        auto t1 = Clock::now();
        Application->ProcessMessages();
        auto t2 = Clock::now();
        changedCall.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        changedWithPaint.push_back(std::chrono::duration<double, std::micro>(t2 - t0).count());
    }
    counter.Paints = 0;
    for (int i = 0; i < 100; ++i) {
        auto t0 = Clock::now();
        ShowChannelValues(packets[1]);
        auto t1 = Clock::now();
        Application->ProcessMessages();
        auto t2 = Clock::now();
        sameCall.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        sameWithPaint.push_back(std::chrono::duration<double, std::micro>(t2 - t0).count());
    }
    std::printf("monitor_tick: 512 labels, median of 100 applications\n");
    std::printf("  (a) every value changed: %8.1f us (set texts), %8.1f us (with repaint)\n",
                MedianMicros(changedCall), MedianMicros(changedWithPaint));
    std::printf("  (b) no value changed:    %8.1f us (set texts), %8.1f us (with repaint)\n",
                MedianMicros(sameCall), MedianMicros(sameWithPaint));
    std::printf("  labels repainted in (b): %d\n", counter.Paints);
    delete Form1;
    return 0;
}
