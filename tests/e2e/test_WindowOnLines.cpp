// The window against the emulator tool on lines of every kind it meets: 24,
// 192 and 0 slots a frame, frames of start code 0xCC only, a line that
// changes its length, and a line that stops. Each line is a row of steps: a
// snapshot and the line it must log, or the monitor and what its labels and
// its line status must show. With 256 channels, labels past a frame's last
// slot are there to be seen blank.
#include "OwnTool.h"
#include "app/dmxread.h"
#include "support/Frames.h"
#include "support/QtPrinters.h"
#include "support/WaitUntil.h"
#include "windowprotocol/USBDMXPro.h"
#include "vcl/qt/QtPeer.h"
#include "vcl/qt/QtText.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Channels = 256; // the channel count of a window without settings

// One step against the line and what the window must show after it.
struct Step {
    enum TKind { Snapshot, Monitor } Kind;
    // Snapshot: the "DMX in: " line holds this many values, counting up;
    // Monitor: channels 1 to Values show values counting up, the rest none.
    int Values = 0;
    std::string Says; // Snapshot: the exact line instead
    bool Quiet = false; // Monitor: dimmed, under "No DMX for N.N s"
};

Step Dumps(int values)
{
    return {Step::Snapshot, values, {}, false};
}
Step Says(const std::string& line)
{
    return {Step::Snapshot, 0, line, false};
}
Step Live(int values)
{
    return {Step::Monitor, values, {}, false};
}
Step Quiet(int values)
{
    return {Step::Monitor, values, {}, true};
}

// A lumivane-dump text recording of `seconds` of still frames at 40 a
// second from `from` on: `slotCount` slots counting up from 0, start code
// `startCode`.
std::string StillFrames(double from, double seconds, int startCode, int slotCount)
{
    std::string values;
    for (int n = 0; n < slotCount; ++n) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", n % 256);
        values += hex;
    }
    std::string text;
    for (int f = 0; f < seconds * 40; ++f) {
        char head[48];
        std::snprintf(head, sizeof head, "%.6f %02X %d", from + f / 40.0, startCode, slotCount);
        text += head + values + '\n';
    }
    return text;
}

struct Line {
    const char* Name;
    std::vector<std::string> ToolOptions;
    std::string (*Recording)(); // played with --replay; nullptr for none
    std::vector<Step> Steps;
};

const Line Lines[] = {
    {"Slots24", {"--slots", "24"}, nullptr, {Dumps(24), Live(24)}},
    {"Slots192", {"--slots", "192"}, nullptr, {Dumps(192), Live(192)}},
    // Frames without a slot: DMX comes, with no level to show.
    {"Slots0", {"--slots", "0"}, nullptr, {Dumps(0), Live(0)}},
    {"StartCodeCC",
     {"--loop"},
     [] { return StillFrames(0, 1, 0xCC, 512); },
     {Says("No DMX levels received (start code 0xCC)."), Quiet(0)}},
    // 512 slots for three seconds, then 24, again and again; the snapshot
    // starts the replay and so meets the first 512-slot frame.
    {"LengthChanges",
     {"--loop"},
     [] { return StillFrames(0, 3, 0, 512) + StillFrames(3, 3, 0, 24); },
     {Dumps(Channels), Live(Channels), Live(24)}},
    // Five seconds of frames, then none: a desk switched off.
    {"Stops",
     {},
     [] { return StillFrames(0, 5, 0, 192); },
     {Dumps(192), Live(192), Quiet(192), Says("No DMX received.")}},
};

void PrintTo(const Line& line, std::ostream* os)
{
    *os << line.Name;
}

std::string RecordingFile(const Line& line)
{
    return (std::filesystem::temp_directory_path() /
            ("lumivane-line-" + std::to_string(getpid()) + "-" + line.Name + ".txt"))
        .string();
}

// The tool's options for the line, its recording written first.
std::vector<std::string> ToolOptionsFor(const Line& line)
{
    std::vector<std::string> options{"--echo-requests"};
    options.insert(options.end(), line.ToolOptions.begin(), line.ToolOptions.end());
    if (line.Recording) {
        std::ofstream(RecordingFile(line)) << line.Recording();
        options.insert(options.end(), {"--replay", RecordingFile(line)});
    }
    return options;
}

// What the monitor shows, in a few words, for a failure message: runs of
// channels, blank or counting up ("1-24: 0..23, 25-256: blank"), how many
// are dimmed, and the line status.
std::string Shown()
{
    const std::vector<int> values = LabelValues();
    const auto blank = [](std::size_t i) { return ChannelLabels[i]->Caption().IsEmpty(); };
    std::string text;
    for (std::size_t first = 0, last = 0; first < values.size(); first = last + 1) {
        last = first;
        while (last + 1 < values.size() && blank(last + 1) == blank(first) &&
               (blank(first) || values[last + 1] == (values[last] + 1) % 256))
            ++last;
        text += (text.empty() ? "" : ", ") + std::to_string(first + 1) + "-" + std::to_string(last + 1) + ": " +
            (blank(first) ? "blank" : std::to_string(values[first]) + ".." + std::to_string(values[last]));
    }
    const auto dimmed =
        std::count_if(ChannelLabels.begin(), ChannelLabels.end(), [](TscLabel* l) { return l->Dimmed(); });
    text += "; dimmed: " + std::to_string(dimmed);
    TscLabel* status = Form1->linestatus;
    text += "; Line status: " +
        (status->Visible() ? '"' + ToQString(status->Caption()).toStdString() + '"' : std::string("hidden"));
    return text;
}

bool MonitorShows(const Step& step)
{
    const std::size_t values = static_cast<std::size_t>(step.Values);
    for (std::size_t i = 0; i < ChannelLabels.size(); ++i) {
        if (ChannelLabels[i]->Caption().IsEmpty() == (i < values) || ChannelLabels[i]->Dimmed() != step.Quiet)
            return false;
    }
    const std::vector<int> shown = LabelValues();
    if (values > 0 && !CountsUp({shown.begin(), shown.begin() + step.Values}))
        return false;
    static const QRegularExpression noDmx("^No DMX for \\d+\\.\\d s$");
    TscLabel* status = Form1->linestatus;
    return status->Visible() == step.Quiet && (!step.Quiet || noDmx.match(ToQString(status->Caption())).hasMatch());
}

class WindowOnALine : public OwnTool, public ::testing::WithParamInterface<Line> {
protected:
    WindowOnALine() : OwnTool(ToolOptionsFor(GetParam())) {}
    void TearDown() override
    {
        OwnTool::TearDown();
        if (GetParam().Recording)
            std::filesystem::remove(RecordingFile(GetParam()));
    }

    // The receive-DMX requests the tool has taken: one a snapshot, one a
    // monitor tick.
    std::size_t ReceiveRequests() const
    {
        const std::vector<std::string> lines = Tool.Lines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "request: 7E 08 01 00 00 E7"));
    }

    void Snapshot(const Step& step)
    {
        // A snapshot that stops the monitor empties the log first.
        const int before = Form1->Timer1->Enabled() ? 0 : Form1->scMemo1->Lines()->Count();
        QtPeer<QPushButton>(Form1->scButton1)->click();
        ASSERT_TRUE(WaitUntil([] { return !ReadingSnapshot; }));
        const QStringList log = LogLines();
        ASSERT_GT(log.size(), before) << log.join('\n').toStdString();
        const QString line = log[before];
        if (!step.Says.empty()) {
            EXPECT_EQ(line.toStdString(), step.Says);
            return;
        }
        ASSERT_TRUE(line.startsWith("DMX in: ")) << line.toStdString();
        const std::vector<int> dumped = DumpedBytes(line);
        EXPECT_EQ(int(dumped.size()), step.Values) << line.toStdString();
        EXPECT_TRUE(step.Values == 0 || CountsUp(dumped)) << line.toStdString();
    }

    void Monitor(const Step& step)
    {
        if (!Form1->scPanel1->Visible()) {
            // Until a tick has ended, blank labels and no line status tell nothing.
            const std::size_t before = ReceiveRequests();
            QtPeer<QPushButton>(Form1->scButton3)->click();
            ASSERT_TRUE(WaitUntil([&] { return ReceiveRequests() >= before + 2; })) << "the monitor does not tick";
        }
        EXPECT_TRUE(WaitUntil([&] { return MonitorShows(step); }))
            << (step.Quiet ? "quiet, " : "live, ") << step.Values << " values; shown: " << Shown();
    }
};

} // namespace

TEST_P(WindowOnALine, ShowsWhatTheLineCarries)
{
    // Started now, the window opens the tool's terminal (SetUp named it).
    Application->CreateForm(Form1);
    Form1->Show();
    ASSERT_EQ(ChannelCount, Channels);
    for (std::size_t i = 0; i < GetParam().Steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const Step& step = GetParam().Steps[i];
        if (step.Kind == Step::Snapshot)
            Snapshot(step);
        else
            Monitor(step);
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE(Dialogs.Requests.empty()) << Dialogs.Joined();
}

INSTANTIATE_TEST_SUITE_P(Lines, WindowOnALine, ::testing::ValuesIn(Lines),
                         [](const ::testing::TestParamInfo<Line>& info) { return std::string(info.param.Name); });
