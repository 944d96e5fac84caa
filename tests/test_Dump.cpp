// lumivane-dump against the emulator tool on a pseudo-terminal, through the
// real serial backend: in this process (RunDump) and as its own process.
#include "e2e/EmulatorProcess.h"
#include "support/DumpProgram.h"
#include "support/DumpRun.h"
#include "support/SmallPipe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Runs the dump against emulated interfaces and checks its lines, its messages and its exit
// status. Tests that call RunDumpHere or RunDump stay in this process and get the output back as
// text; those that start a DumpProgram need a process of its own, to send it signals or see its
// exit status. Values, SlotCount and ExpectCountingFrames turn printed lines back into numbers,
// and the emulator's counting pattern then shows a lost, doubled or torn frame. An EmulatorProcess
// has to exist first, because its Path() is what the dump gets as -d. A signal is sent only after
// a frame line or a blocked write has been seen.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What the emulator prints for a request under --echo-requests. The tests compare whole lines, so
// the spacing and the upper-case hex have to match too.
const std::string ReceiveDmxRequest = "request: 7E 08 01 00 00 E7";
const std::string OutputOnlyRequest = "request: 7E 06 01 00 00 E7";

// The process id keeps test programs running at the same time apart. Within one process only
// `name` does that, so two tests must not share one unless the second may overwrite the first's
// file.
std::filesystem::path TempFile(const std::string& name)
{
    return std::filesystem::temp_directory_path() / ("lumivane-dump-test-" + std::to_string(getpid()) + "-" + name);
}

std::string Write(const std::string& name, const std::string& text)
{
    const auto path = TempFile(name);
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // text is on disk before the path goes to a dump or an emulator. An existing file is emptied
    // first.
    std::ofstream(path) << text;
    return path.string();
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The slot values of one line, whatever its format (no --channels, no --changes).
std::vector<int> Values(const std::string& format, const std::string& line)
{
    std::vector<int> values;
    if (format == "text") {
        // Words 0 to 2 are the time, the start code and the slot count, so the values begin at
        // word 3. They are hex without a prefix, hence base 16: "1F" gives 31.
        const auto w = Words(line);
        for (std::size_t i = 3; i < w.size(); ++i)
            values.push_back(std::stoi(w[i], nullptr, 16));
    } else if (format == "csv") {
        const auto w = Words(line, ',');
        // The row's own count bounds the loop, so a column after the slot values is not taken for
        // one of them. A row shorter than its count makes at() throw, which fails the test.
        const int slots = std::stoi(w.at(2));
        for (int i = 0; i < slots; ++i)
            values.push_back(std::stoi(w.at(3 + static_cast<std::size_t>(i))));
    } else {
        // Takes what stands between the first '[' and the first ']' after it: from "values":[1,2]}
        // that leaves 1,2. A null, as -c writes it, would make stoi throw.
        const auto open = line.find('[');
        for (const auto& v : Words(line.substr(open + 1, line.find(']') - open - 1), ','))
            values.push_back(std::stoi(v));
    }
    return values;
}

// The count the line states, read apart from the values, so that a test can hold one against the
// other.
int SlotCount(const std::string& format, const std::string& line)
{
    if (format == "text")
        return std::stoi(Words(line).at(2));
    if (format == "csv")
        return std::stoi(Words(line, ',').at(2));
    const auto at = line.find("\"slots\":");
    // The searched key with its quotes and colon is 8 characters long; stoi then stops at the
    // comma after the number.
    return std::stoi(line.substr(at + 8));
}

// The emulator's frames count up: each channel one more than the one before
// it, and each frame's first channel one more than the frame before's.
void ExpectCountingFrames(const std::vector<std::vector<int>>& frames)
{
    // Values wrap at a byte: after 255 comes 0, so (255 + 1) % 256 is what the next channel must
    // hold. A failed ASSERT here leaves only this helper, and the calling test goes on.
    for (std::size_t f = 0; f < frames.size(); ++f) {
        for (std::size_t n = 1; n < frames[f].size(); ++n)
            ASSERT_EQ(frames[f][n], (frames[f][n - 1] + 1) % 256) << "frame " << f << " channel " << n + 1;
        // The first channel has no neighbour before it in its own frame, so it is held against the
        // previous frame's. A skipped frame shows as a step of 2, a repeated one as a step of 0.
        if (f > 0 && !frames[f].empty()) {
            ASSERT_EQ(frames[f][0], (frames[f - 1][0] + 1) % 256) << "frame " << f << " follows without a gap";
        }
    }
}

// One emulator serves the three formats of a size, one run after the other. Each run may start at
// any point of the count, because the frames are compared only with each other and not with fixed
// values.
TEST(Dump, OneLinePerFrameOfEverySizeInEveryFormat)
{
    for (const char* slots : {"512", "24", "0"}) {
        EmulatorProcess tool({"--slots", slots, "--rate", "44"});
        ASSERT_FALSE(tool.Path().empty()) << tool.Error();
        for (const std::string format : {"text", "csv", "json"}) {
            const auto r = RunDumpHere({"-d", tool.Path(), "-f", format, "-n", "6"});
            ASSERT_EQ(r.status, 0) << r.err;
            auto lines = LinesOf(r.out);
            if (format == "csv") {
                ASSERT_FALSE(lines.empty());
                EXPECT_TRUE(lines.front().starts_with("time,start_code,slots,ch1,ch2,"));
                // The header has to go before the count below, or 6 frames would give 7 lines, and
                // its words would reach stoi.
                lines.erase(lines.begin());
            }
            ASSERT_EQ(lines.size(), 6u) << format << " " << slots << "\n" << r.out;
            std::vector<std::vector<int>> frames;
            for (const auto& line : lines) {
                EXPECT_EQ(SlotCount(format, line), std::stoi(slots)) << line;
                frames.push_back(Values(format, line));
                // The stated count and the number of values parsed are checked separately. In csv
                // Values reads as many columns as the count says, so there the second check adds
                // only that the columns exist.
                EXPECT_EQ(frames.back().size(), std::stoul(slots)) << line;
            }
            // Frames of no slots have no values to count through; for them the line count and the
            // slot count are the whole check.
            if (std::string(slots) != "0")
                ExpectCountingFrames(frames);
            EXPECT_TRUE(Contains(r.err, "6 frames in")) << r.err;
        }
    }
}

TEST(Dump, TextLineShowsTimeStartCodeSlotsAndHexValues)
{
    EmulatorProcess tool({"--slots", "3"});
    const auto r = RunDumpHere({"-d", tool.Path(), "-n", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = LinesOf(r.out);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) {
        const auto w = Words(line);
        ASSERT_EQ(w.size(), 6u) << line;
        // The dot and what follows it: "0.022727" has 8 characters with the dot at 1, which leaves
        // 7, the dot and six digits.
        EXPECT_EQ(w[0].size() - w[0].find('.'), 7u) << "six decimals: " << line;
        EXPECT_EQ(w[1], "00");
        EXPECT_EQ(w[2], "3");
        for (std::size_t i = 3; i < 6; ++i)
            EXPECT_EQ(w[i].find_first_not_of("0123456789ABCDEF"), std::string::npos) << line;
    }
    // Equal times pass as well: two frames may carry the same time, but the second must not lie
    // before the first.
    EXPECT_LE(std::stod(Words(lines[0])[0]), std::stod(Words(lines[1])[0]));
}

// A recording in which only some channels change, played by the emulator.
const char* const ChangingFrames =
    "0.000000 00 24 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17\n"
    "0.020000 00 24 3=FF\n"
    "0.040000 00 24 1=80 24=01\n"
    "0.060000 00 24\n";

// The four recorded frames meet each case in turn. With -c the first frame is shown in full and
// later ones only where they differ: the second sets channel 3 to FF, the third changes 1 and 24,
// the last nothing. Text leaves unchanged channels out, csv leaves their cells empty and json
// writes null, so columns and array positions stay put. With --channels 1-3 the change of channel
// 24 is not shown. The last case has no -c, so FF in channel 3 is repeated on every line after the
// change.
TEST(Dump, ChangesShowOnlyWhatChanged)
{
    const std::string recording = Write("changes.txt", ChangingFrames);
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> tails; // each line after its time
    } cases[] = {
        {{"-c"},
         {"00 24 1=00 2=01 3=02 4=03 5=04 6=05 7=06 8=07 9=08 10=09 11=0A 12=0B 13=0C 14=0D 15=0E 16=0F "
          "17=10 18=11 19=12 20=13 21=14 22=15 23=16 24=17",
          "00 24 3=FF", "00 24 1=80 24=01", "00 24"}},
        {{"-c", "--channels", "1-3"}, {"00 24 1=00 2=01 3=02", "00 24 3=FF", "00 24 1=80", "00 24"}},
        {{"-c", "-f", "csv", "--channels", "1-3"}, {"0,24,0,1,2,0", "0,24,,,255,0", "0,24,128,,,0", "0,24,,,,0"}},
        {{"-c", "-f", "json", "--channels", "2-3"},
         {"\"start_code\":0,\"status\":0,\"slots\":24,\"first_channel\":2,\"values\":[1,2]}",
          "\"start_code\":0,\"status\":0,\"slots\":24,\"first_channel\":2,\"values\":[null,255]}",
          "\"start_code\":0,\"status\":0,\"slots\":24,\"first_channel\":2,\"values\":[null,null]}",
          "\"start_code\":0,\"status\":0,\"slots\":24,\"first_channel\":2,\"values\":[null,null]}"}},
        {{"--channels", "3-4"}, {"00 24 3=02 4=03", "00 24 3=FF 4=03", "00 24 3=FF 4=03", "00 24 3=FF 4=03"}},
    };
    for (const auto& c : cases) {
        // Each run is a new host: the replay starts over with its first request.
        EmulatorProcess replay({"--replay", recording});
        ASSERT_FALSE(replay.Path().empty()) << replay.Error();
        std::vector<std::string> args{"-d", replay.Path(), "-n", "4"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = RunDumpHere(args);
        ASSERT_EQ(r.status, 0) << r.err;
        auto lines = LinesOf(r.out);
        // Only the csv cases have a header; the tails in the table are those of frames alone.
        if (!lines.empty() && lines.front().starts_with("time,"))
            lines.erase(lines.begin());
        ASSERT_EQ(lines.size(), c.tails.size()) << r.out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const auto cut = line.find_first_of(" ,");
            // Times differ from run to run, so they are cut off. Text and csv lose everything up
            // to the first blank or comma. A json line is cut at the first comma followed by a
            // quote, which ends the time field, so the tail begins with "start_code".
            const std::string tail = line.starts_with("{") ? line.substr(line.find(",\"") + 1) : line.substr(cut + 1);
            EXPECT_EQ(tail, c.tails[i]) << testing::PrintToString(c.args);
        }
    }
}

TEST(Dump, TimeLimitEndsTheRun)
{
    EmulatorProcess tool({"--slots", "24", "--rate", "40"});
    const auto start = Clock::now();
    const auto r = RunDumpHere({"-d", tool.Path(), "-t", "0.5"});
    const auto took = Clock::now() - start;
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = LinesOf(r.out);
    // Half a second at 40 frames a second is about 20 frames. The bounds of 5 and 40 are wide so
    // that a busy machine does not fail the test, yet still show a run that stopped at once or
    // went on too long.
    EXPECT_GE(lines.size(), 5u);
    EXPECT_LE(lines.size(), 40u);
    // The lower bound is exact, because the run may not end before its limit; the upper one leaves
    // room for opening and closing the interface.
    EXPECT_GE(took, 500ms);
    EXPECT_LT(took, 5s);
    // The last frame came with the read that reached the limit: well before
    // the run could have gone on another 2 s.
    EXPECT_LT(std::stod(Words(lines.back())[0]), 2.5);
}

TEST(Dump, EveryRunEndsWithTheOutputOnlyRequest)
{
    EmulatorProcess tool({"--echo-requests", "--slots", "8"});
    ASSERT_EQ(RunDumpHere({"-d", tool.Path(), "-n", "2"}).status, 0);
    // The emulator's echo arrives from another process, so the second line may come after
    // RunDumpHere has returned. Comparing the whole list then shows that these two requests are
    // the first and last, with none between.
    ASSERT_TRUE(tool.WaitForLines(2));
    EXPECT_EQ(tool.Lines(), (std::vector<std::string>{ReceiveDmxRequest, OutputOnlyRequest}));
}

TEST(Dump, OutputFileTakesTheFrames)
{
    EmulatorProcess tool({"--slots", "4"});
    const std::string file = TempFile("out.csv").string();
    const auto r = RunDumpHere({"-d", tool.Path(), "-n", "3", "-f", "csv", "-o", file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Three frames and the csv header. Standard output stays empty, as checked above, so no line
    // goes to both places.
    EXPECT_EQ(LinesOf(text).size(), 4u) << text;
    // A file that cannot be created ends the run with status 1 even though the interface is there.
    EXPECT_EQ(RunDumpHere({"-d", tool.Path(), "-n", "1", "-o", "/nonexistent-folder/x"}).status, 1);
}

std::string ContentOf(const std::string& file)
{
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The file must not be opened for writing before the interface is, since opening empties it. The
// three devices fail in different ways: a name that is not listed, a device that is no serial
// port, and a path that does not exist. The 60 s limit plays no part as long as each run fails at
// the start.
TEST(Dump, OutputFileIsReplacedOnlyWhenReadingStarts)
{
    const std::string file = Write("precious.csv", "kept\n");
    // No interface to read from: the file keeps what it held.
    for (const std::string device : {"NOSUCH", "/dev/null", "/dev/pts/99999"}) {
        const auto r = RunDumpHere({"-d", device, "-f", "csv", "-t", "60", "-o", file});
        EXPECT_EQ(r.status, 1) << device;
        EXPECT_EQ(ContentOf(file), "kept\n") << device << ": " << r.err;
    }
    // A run that reads replaces it.
    EmulatorProcess tool({"--slots", "4"});
    const auto r = RunDumpHere({"-d", tool.Path(), "-n", "2", "-f", "csv", "-o", file});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = LinesOf(ContentOf(file));
    // The header and two frames. "kept" would make a fourth line if the run had appended instead
    // of replacing.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines.front().starts_with("time,start_code,slots,ch1,")) << lines.front();
}

// The second frame is played at 0.02 s and the third at 2.3 s, a silence of 2.28 s. That passes
// the marks of one and two seconds but not of three, so exactly two warnings come before the line
// that tells of the return. Only the leading "2." of its figure is checked, because the rest
// depends on timing.
TEST(Dump, WarnsWhenTheLineFallsSilentAndWhenItComesBack)
{
    EmulatorProcess tool(
        {"--replay", Write("gap.txt", "0.000000 00 2 01 02\n0.020000 00 2 01 02\n2.300000 00 2 03 04\n")});
    const auto r = RunDumpHere({"-d", tool.Path(), "-n", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto err = LinesOf(r.err);
    // The three lines checked below and at least one more at the end of the run; the indexes that
    // follow rely on this.
    ASSERT_GE(err.size(), 4u) << r.err;
    EXPECT_EQ(err[0], "lumivane-dump: no DMX for 1.0 s");
    EXPECT_EQ(err[1], "lumivane-dump: no DMX for 2.0 s");
    EXPECT_TRUE(err[2].starts_with("lumivane-dump: DMX back after 2.")) << err[2];
    EXPECT_EQ(LinesOf(r.out).size(), 3u);
}

// A line for each second, and one for the half second the run went on into:
// every frame counted is in a line.
TEST(Dump, StatsGiveOneLineASecond)
{
    EmulatorProcess tool({"--slots", "24", "--rate", "44"});
    const auto r = RunDumpHere({"-d", tool.Path(), "-s", "-t", "2.5"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = LinesOf(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    int frames = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The line begins with its frame count and stoi stops at the blank after it. At 44 frames
        // a second a full second should give about 44 and the last half about 22, which sets the
        // two pairs of bounds.
        const int perSecond = std::stoi(lines[i]);
        frames += perSecond;
        EXPECT_GE(perSecond, i < 2 ? 30 : 10) << lines[i];
        EXPECT_LE(perSecond, i < 2 ? 60 : 30) << lines[i];
        EXPECT_TRUE(Contains(lines[i], " frames/s  slots 24  start codes 00  receive errors 0  longest gap "))
            << lines[i];
    }
    // The sum over the lines has to equal the summary's count: a frame that fell between two
    // lines, or was counted in both, would make them differ.
    EXPECT_TRUE(Contains(r.err, std::to_string(frames) + " frames in ")) << r.err << r.out;
}

// -t N gives N lines, the last second's among them, in the format asked for;
// -n ends mid-second with a line for that part of it.
TEST(Dump, StatsEndWithTheLastSecondInEveryFormat)
{
    EmulatorProcess tool({"--slots", "24", "--rate", "44"});
    const std::string file = TempFile("stats").string();
    const struct {
        std::vector<std::string> args;
        std::string header;
        std::string start; // of the figures' line
    } cases[] = {
        {{"-t", "1"}, "", ""},
        {{"-t", "1", "-f", "csv"},
         "time,frames,slots_min,slots_max,start_codes,receive_errors,longest_gap_ms",
         "1.000000,"},
        {{"-t", "1", "-f", "json"}, "", "{\"time\":1.000000,\"frames\":"},
        {{"-n", "5", "-f", "json"}, "", "{\"time\":0."},
    };
    // The four runs write to the same file, which each of them replaces, so the single line found
    // is that of the current case. With -n 5 the run ends after roughly a tenth of a second, hence
    // a time that begins with 0.
    for (const auto& c : cases) {
        std::vector<std::string> args{"-d", tool.Path(), "-s", "-o", file};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = RunDumpHere(args);
        ASSERT_EQ(r.status, 0) << r.err;
        auto lines = LinesOf(ContentOf(file));
        if (!c.header.empty()) {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.front(), c.header);
            lines.erase(lines.begin());
        }
        ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(c.args) << ContentOf(file);
        // An empty `start` matches any line, so for plain text this case checks only that there is
        // one line.
        EXPECT_TRUE(lines[0].starts_with(c.start)) << lines[0];
        if (c.args[0] == "-n") {
            EXPECT_TRUE(Contains(lines[0], "\"frames\":5,\"slots_min\":24,\"slots_max\":24,\"start_codes\":[0],"))
                << lines[0];
        }
    }
    std::filesystem::remove(file);
}

// -d takes a word such as virtual, a serial number or a path. A name that matches nothing and a
// path that opens no interface both give status 1, but with different messages, so the user can
// tell a typing error from a device that does not answer.
TEST(Dump, NamedInterfacesAndMissingOnes)
{
    // Serial numbers as the virtual backend lists them.
    auto r = RunDumpHere({"-d", "virtual", "-n", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    // No slot count is given here, so the virtual interface sends its full 512; at(0) throws if
    // the run printed nothing.
    EXPECT_EQ(SlotCount("text", LinesOf(r.out).at(0)), 512);
    r = RunDumpHere({"-d", "VIRT0001", "-n", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    r = RunDumpHere({"-d", "NOSUCH", "-n", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "no DMX interface NOSUCH")) << r.err;
    r = RunDumpHere({"-d", "/dev/null", "-n", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "cannot open the DMX interface")) << r.err;
}

// Polls what the dump has printed so far. The text is looked for before the clock is, so text that
// is there counts even when the deadline has just passed.
bool WaitForText(const DumpProgram& dump, const std::string& text, std::chrono::milliseconds limit = 10s)
{
    const auto end = Clock::now() + limit;
    while (!Contains(dump.Out(), text)) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The summary of a run that saw frames: "1 frame in" when the stop came
// right after the first one.
bool HasSummary(const std::string& err)
{
    // The count must not begin with 0, so "0 frames in" does not match: a run stopped before its
    // first frame fails here. The seconds need exactly one decimal, as in "12 frames in 0.3 s".
    return std::regex_search(err, std::regex("lumivane-dump: [1-9][0-9]* frames? in [0-9]+\\.[0-9] s"));
}

TEST(DumpProcess, InterfaceLostEndsWithStatusOneAndNamesIt)
{
    EmulatorProcess tool({"--slots", "8"});
    DumpProgram dump({"-d", tool.Path()});
    // A printed frame proves that the dump has opened the interface and reads from it. Without
    // this wait the kill could come before the opening, and the test would see that failure
    // instead of a loss.
    ASSERT_TRUE(WaitForText(dump, " 00 8 ")) << dump.Err();
    // SIGKILL gives the emulator no chance to say goodbye: the dump can notice only that its end
    // of the pseudo-terminal is dead.
    tool.Stop(SIGKILL);
    const auto lost = Clock::now();
    EXPECT_EQ(dump.Wait(10s), 1);
    EXPECT_LT(Clock::now() - lost, 3s); // a generous bound on "within a second"
    EXPECT_TRUE(Contains(dump.Err(), "lumivane-dump: lost the DMX interface " + tool.Path())) << dump.Err();
}

TEST(DumpProcess, StopRequestEndsWithSummaryAndOutputOnly)
{
    // A new emulator for each signal keeps the echoed requests of one run out of the next one's
    // list. The wait for a frame makes sure that there is something to sum up when the signal
    // arrives.
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        EmulatorProcess tool({"--echo-requests", "--slots", "8"});
        DumpProgram dump({"-d", tool.Path()});
        ASSERT_TRUE(WaitForText(dump, " 00 8 ")) << dump.Err();
        dump.Signal(sig);
        EXPECT_EQ(dump.Wait(10s), 0) << sig;
        EXPECT_TRUE(HasSummary(dump.Err())) << dump.Err();
        ASSERT_TRUE(tool.WaitForLines(2));
        EXPECT_EQ(tool.Lines().back(), OutputOnlyRequest);
    }
}

// The thread of process `pid` ("self": this one) that waits in a write now,
// by its task id, or -1: a signal to it now cuts that write short. The dump
// writes its lines on a thread of its own.
long TaskWaitingInWrite(const std::string& pid)
{
    // With an error_code a process that does not exist gives an empty walk and so -1, instead of
    // an exception.
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + pid + "/task", error)) {
        std::ifstream in(task.path() / "syscall");
        long number = -1;
        // The kernel's `syscall` file begins with the call's number while the thread is blocked in
        // one, and holds the word "running" otherwise, on which the extraction fails. A thread
        // that computes is therefore never taken for a waiting one.
        if (in >> number && number == SYS_write)
            return std::stol(task.path().filename().string());
    }
    return -1;
}

bool WaitUntilItWaitsInWrite(const std::string& pid)
{
    const auto end = Clock::now() + 20s;
    while (TaskWaitingInWrite(pid) == -1) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// `lumivane-dump | less` with the reader paused: Ctrl+C stops the dump as
// ever, though it waits in a write.
TEST(DumpProcess, StopRequestWhileTheOutputIsBlockedIsAStop)
{
    // The pipe is never read here. A line of 512 slots takes at least 1536 characters, three for
    // each value, so the pipe is soon full and the dump's write blocks.
    EmulatorProcess tool({"--echo-requests", "--slots", "512", "--rate", "44"});
    SmallPipe output;
    DumpProgram dump({"-d", tool.Path()}, output.write, output.read);
    output.CloseWrite();
    ASSERT_TRUE(WaitUntilItWaitsInWrite(std::to_string(dump.Pid()))) << dump.Err();
    dump.Signal(SIGINT);
    EXPECT_EQ(dump.Wait(10s), 0) << dump.Err();
    // The cut-short write must not be reported as an output error: the stop counts as the reason
    // for the end, with status 0, the summary and the last request as in any other stop.
    EXPECT_EQ(dump.Err().find("cannot write"), std::string::npos) << dump.Err();
    EXPECT_TRUE(HasSummary(dump.Err())) << dump.Err();
    ASSERT_TRUE(tool.WaitForLines(2));
    EXPECT_EQ(tool.Lines().back(), OutputOnlyRequest);
}

// Has to be a real handler, though an empty one: an ignored signal does not interrupt a write, and
// the default action of SIGUSR1 would end the test program.
void Nothing(int) {}

// A signal that is no stop request cuts a waiting write short: the rest of
// the line is written after it, and no frame is lost.
TEST(Dump, ASignalWhileTheOutputIsBlockedLosesNothing)
{
    struct sigaction action {};
    struct sigaction before {};
    action.sa_handler = Nothing; // without SA_RESTART, as the stop signals are caught
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &before), 0);
    EmulatorProcess tool({"--slots", "512", "--rate", "44"});
    SmallPipe output;
    std::FILE* out = fdopen(output.write, "w");
    ASSERT_NE(out, nullptr);
    output.write = -1; // the stream owns it
    DumpOptions options;
    std::string error;
    ASSERT_EQ(ParseDumpOptions({"-d", tool.Path(), "-n", "40"}, options, error), ParseResult::Run);
    FtResetBackendForTests();
    std::FILE* err = std::tmpfile();
    std::atomic<int> status{-1};
    std::atomic<bool> ended{false};
    // The stream is closed before `ended` is set. Closing flushes what is buffered, which can
    // itself block and is then served by the loop below, and it gives the reader its end of file.
    // RunDump runs on a second thread because this one has to empty the pipe.
    std::thread run([&] {
        status = RunDump(options, out, err);
        std::fclose(out);
        ended = true;
    });
    std::string text;
    char buffer[1000];
    int interrupted = 0;
    for (;;) {
        // Read only while the dump waits in its write, the pipe full, and cut
        // each such write short first.
        long writer = -1;
        // `ended` is asked first, since after the end no thread will wait in a write again. The
        // loop is left either with a task id in `writer` or with `ended` set, so the signal below
        // never goes to -1.
        while (!ended && (writer = TaskWaitingInWrite("self")) == -1)
            std::this_thread::sleep_for(1ms);
        if (!ended) {
            // Aimed at the one thread: a signal to the whole process could be delivered to this
            // thread instead and leave the write undisturbed.
            syscall(SYS_tgkill, getpid(), writer, SIGUSR1);
            ++interrupted;
        }
        // Taking at most 1000 bytes, less than one line, makes room for the writer to go on and
        // block again, so that writes are interrupted at many places within a line. After the end,
        // the loop reads what the pipe still holds until read returns 0.
        const ssize_t n = ::read(output.read, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    run.join();
    // Without a single interrupted write the checks below would pass and prove nothing.
    EXPECT_GT(interrupted, 0);
    // Put back only after the join, when no more signals are sent and the dump's threads are done.
    sigaction(SIGUSR1, &before, nullptr);
    const std::string said = ReadAll(err);
    ASSERT_EQ(status, 0) << said;
    const auto lines = LinesOf(text);
    ASSERT_EQ(lines.size(), 40u) << said;
    std::vector<std::vector<int>> frames;
    for (const auto& line : lines) {
        frames.push_back(Values("text", line));
        ASSERT_EQ(frames.back().size(), 512u) << line;
    }
    // Forty lines of 512 values could still hide a swapped or repeated piece; the count through
    // all the values would break at it.
    ExpectCountingFrames(frames);
}

// A full disk is said as such, whatever is written.
TEST(Dump, AFullDiskIsSaidInEveryFormat)
{
    for (const std::string format : {"text", "csv", "json"}) {
        for (const std::vector<std::string>& more : {std::vector<std::string>{"-n", "3"}, {"-s", "-t", "1"}}) {
            std::vector<std::string> args{"-d", "virtual", "-f", format, "-o", "/dev/full"};
            args.insert(args.end(), more.begin(), more.end());
            const auto r = RunDumpHere(args);
            EXPECT_EQ(r.status, 1) << testing::PrintToString(args);
            EXPECT_TRUE(Contains(r.err, "lumivane-dump: cannot write /dev/full: No space left on device\n"))
                << testing::PrintToString(args) << r.err;
            // The interface is fine here, so the message must blame the file alone.
            EXPECT_FALSE(Contains(r.err, "lost")) << r.err;
        }
    }
    // Standard output on a full disk.
    DumpOptions options;
    // The options are filled in directly, without the parser, so that the stream passed to RunDump
    // is the target. It has no path to name, which is why the message says "the output".
    options.device = "virtual";
    options.count = 2;
    FtResetBackendForTests();
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunDump(options, full, err), 1);
    std::fclose(full);
    EXPECT_TRUE(Contains(ReadAll(err), "lumivane-dump: cannot write the output: No space left on device\n"));
}

TEST(DumpProcess, BadCommandLinesGiveTheUsageAndStatusTwo)
{
    // An unknown option, an unknown format, a missing value, a channel past 512 and a time that is
    // no number. Each gives status 2, apart from the 1 of a run that failed, and the usage goes to
    // the error output so that a pipe behind the dump gets nothing.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"-f", "yaml"}, {"-n"}, {"--channels", "600"}, {"-t", "soon"}}) {
        DumpProgram dump(args);
        EXPECT_EQ(dump.Wait(10s), 2) << testing::PrintToString(args);
        EXPECT_TRUE(Contains(dump.Err(), "Usage: lumivane-dump")) << dump.Err();
        EXPECT_TRUE(dump.Out().empty());
    }
    // Help that was asked for is the result and not an error: the same usage text, but on standard
    // output and with status 0.
    DumpProgram help({"--help"});
    EXPECT_EQ(help.Wait(10s), 0);
    EXPECT_TRUE(Contains(help.Out(), "Usage: lumivane-dump"));
    DumpProgram version({"--version"});
    EXPECT_EQ(version.Wait(10s), 0);
    EXPECT_TRUE(version.Out().starts_with("lumivane-dump ")) << version.Out();
}

} // namespace
