// Main-thread cost of what a monitor tick does after its exchanges, on the
// offscreen platform, with 512 channel labels and the line status: showing
// one 512-slot packet (a) with every value changed, (b) with no value
// changed, and how many labels repaint in (b); then a line gone quiet: (c)
// a quiet tick after a quiet tick (only the line status's text changes),
// (d) live and quiet ticks by turns (every label dimmed or undimmed). Beside
// (a), the reference: one plain widget in the panel's place that paints the
// same 512 numbers at the same positions (the texts taken from the packet as
// the labels take them, then the whole widget repainted). Prints medians
// over 100 applications, in the main thread's CPU time.
#include "MainMonitor.h"
#include "app/LineStatus.h"
#include "app/dmxread.h"
#include "windowprotocol/ByteSpan.h"
#include "windowprotocol/DmxDecode.h"
#include "protocol/WidgetMessage.h"
#include "vcl/qt/QtPeer.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

ByteString Packet(int first)
{
    WidgetBytes data{0x00, 0x00}; // receive status, start code
    for (int i = 0; i < 512; ++i)
        data.push_back(static_cast<std::uint8_t>(first + i));
    return ToByteString(WidgetMessage(LabelReceivedDmx, data));
}

// Keeps the region of each paint of the panel; Paints() counts the labels
// they covered, outside the timed part.
class PaintCounter : public QObject {
public:
    std::vector<QRegion> Regions;
    int Paints() const
    {
        int n = 0;
        for (const QRegion& region : Regions)
            for (const TscLabel* l : ChannelLabels)
                n += region.intersects(QRect(l->Left(), l->Top(), l->Width(), l->Height()));
        return n;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            Regions.push_back(static_cast<QPaintEvent*>(e)->region());
        return false;
    }
};

// The reference: 512 numbers painted by one widget, centred in 40 x 13 cells
// laid out as the labels are.
class PlainNumbers : public QWidget {
public:
    explicit PlainNumbers(QWidget* parent) : QWidget(parent)
    {
        TLabelCursor at;
        for (QRect& r : FCells) {
            r = QRect(at.Left, at.Top, 40, 13);
            at.Advance(Form1->scPanel1->Width());
        }
    }
    // The area the numbers take, with the layout's margin of 4.
    QRect Used() const
    {
        QRect used;
        for (const QRect& r : FCells)
            used |= r;
        return used.adjusted(-4, -4, 4, 4);
    }
    // The texts come from the packet as the labels' do.
    void Show(const ByteString& packet)
    {
        const TReplyDmx dmx = DecodeReplyDmx(packet);
        for (int i = 0; i < 512; ++i)
            FTexts[i] = ToQString(IntToStr(static_cast<std::uint8_t>(dmx.Slots[static_cast<std::size_t>(i)])));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (int i = 0; i < 512; ++i)
            p.drawText(FCells[i], Qt::AlignCenter, FTexts[i]);
    }

private:
    QRect FCells[512];
    QString FTexts[512];
};

// The monitor's clock: one tick period further at every application, so
// every quiet tick has a new text to show.
std::chrono::microseconds TickTime{0};
std::chrono::microseconds BenchClock()
{
    return TickTime;
}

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
    ShowMainWindowMonitor();

    // The main thread's CPU time: on a shared machine, time the thread spends
    // waiting for a core would otherwise land in random intervals.
    struct Clock {
        using duration = std::chrono::nanoseconds;
        using time_point = std::chrono::time_point<Clock, duration>;
        static time_point now()
        {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return time_point(duration(std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec));
        }
    };
    const ByteString packets[2] = {Packet(0), Packet(1)};

    // The reference in a window of the form's size, at the panel's place and
    // as large as the numbers need (a larger one would only repaint more
    // background); both take turns, so both see the same load.
    QWidget plainWindow;
    plainWindow.setFont(QtPeer(Form1)->font());
    plainWindow.resize(QtPeer(Form1)->size());
    auto* plain = new PlainNumbers(&plainWindow);
    plain->setGeometry(plain->Used().translated(QtPeer(Form1->scPanel1)->pos()));
    plainWindow.show();
    Application->ProcessMessages();

    PaintCounter counter;
    QtPeer(Form1->scPanel1)->installEventFilter(&counter);
    // What the tick does with its copy of the reply.
    SetMonitorClock(BenchClock);
    const auto show = [](const ByteString& reply) {
        TickTime += std::chrono::milliseconds(MonitorPeriodMs);
        Form1->ShowLineStatus(ShowChannelValues(reply));
    };
    std::vector<double> changedCall, changedWithPaint, sameCall, sameWithPaint;
    std::vector<double> plainCall, plainWithPaint;
    for (int i = 0; i < 100; ++i) {
        auto t0 = Clock::now();
        show(packets[i % 2]);
        auto t1 = Clock::now();
        Application->ProcessMessages();
        auto t2 = Clock::now();
        changedCall.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        changedWithPaint.push_back(std::chrono::duration<double, std::micro>(t2 - t0).count());

        t0 = Clock::now();
        plain->Show(packets[i % 2]);
        t1 = Clock::now();
        Application->ProcessMessages();
        t2 = Clock::now();
        plainCall.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        plainWithPaint.push_back(std::chrono::duration<double, std::micro>(t2 - t0).count());
    }
    const int changedPaints = counter.Paints();
    counter.Regions.clear();
    for (int i = 0; i < 100; ++i) {
        auto t0 = Clock::now();
        show(packets[1]);
        auto t1 = Clock::now();
        Application->ProcessMessages();
        auto t2 = Clock::now();
        sameCall.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        sameWithPaint.push_back(std::chrono::duration<double, std::micro>(t2 - t0).count());
    }
    const int samePaints = counter.Paints();
    // A quiet line: the first quiet tick dims every label, the next ones
    // change only the line status's text.
    const ByteString nothing;
    std::vector<double> quietWithPaint, turnsWithPaint;
    show(nothing);
    Application->ProcessMessages();
    counter.Regions.clear();
    for (int i = 0; i < 100; ++i) {
        auto t0 = Clock::now();
        show(nothing);
        Application->ProcessMessages();
        quietWithPaint.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    const int quietPaints = counter.Paints();
    for (int i = 0; i < 100; ++i) {
        auto t0 = Clock::now();
        show(i % 2 ? nothing : packets[1]);
        Application->ProcessMessages();
        turnsWithPaint.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    std::printf("monitor_tick: 512 labels, median of 100 applications\n");
    std::printf("  (a) every value changed: %8.1f us (set texts), %8.1f us (with repaint)\n", MedianMicros(changedCall),
                MedianMicros(changedWithPaint));
    std::printf("      reference, one widget: %8.1f us (set texts), %8.1f us (with repaint)\n", MedianMicros(plainCall),
                MedianMicros(plainWithPaint));
    std::printf("      ratio with repaint: %.2f (goal at most 1.50)\n",
                MedianMicros(changedWithPaint) / MedianMicros(plainWithPaint));
    std::printf("  (b) no value changed:    %8.1f us (set texts), %8.1f us (with repaint)\n", MedianMicros(sameCall),
                MedianMicros(sameWithPaint));
    std::printf("  labels repainted: %d per application in (a), %d in all of (b)\n", changedPaints / 100, samePaints);
    std::printf("  (c) quiet after quiet:   %8.1f us (with repaint), channel labels repainted in all of (c): %d\n",
                MedianMicros(quietWithPaint), quietPaints);
    std::printf("  (d) live and quiet by turns: %8.1f us (with repaint), ratio to (a): %.2f\n",
                MedianMicros(turnsWithPaint), MedianMicros(turnsWithPaint) / MedianMicros(changedWithPaint));
    delete Form1;
    return 0;
}
