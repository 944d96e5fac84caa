// Replay of lumivane-dump recordings: reading them, the schedule that paces
// them to the DMX line, the interface model playing them, and the round trip
// record -> replay -> record through the tools.
#include "e2e/EmulatorProcess.h"
#include "recording/Recording.h"
#include "emulator/ReplaySchedule.h"
#include "emulator/WidgetEmulator.h"
#include "protocol/FrameParser.h"
#include "support/DumpRun.h"
#include "support/WireFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// These tests take recordings from text to frames, from frames to a schedule, and from the
// schedule through the emulated interface to its packets. The parsing tests go through Read and
// ExpectFrames, while the schedule tests build frames with FramesAt. The WidgetEmulator tests pass
// their own clock values to Receive and Poll, so they need no real waiting; frames flow only after
// a ReceiveDmx request, and each Poll hands over what has fallen due since the one before. The
// last tests start the real tools as processes, pass recordings through temporary files and
// compare frames, messages and exit status.
std::vector<RecordedFrame> Read(const std::string& text, std::string* error = nullptr)
{
    std::istringstream in(text);
    std::vector<RecordedFrame> frames;
    std::string e;
    const bool ok = ReadRecording(in, frames, e);
    // A caller that passes no error pointer doesn't learn of a failed read and just gets whatever
    // frames were filled in, so text handed over that way, as ReplayOf does, has to be a valid
    // recording.
    if (error)
        *error = ok ? "" : e;
    return frames;
}

// One row's expected frame, written as an aggregate so that the tables stay short: status and
// statusOnly have defaults and are left out for an ordinary frame with receive status 0.
struct Expected {
    // Whole microseconds, compared with the frame's time without rounding: "12.000001" in a
    // recording must come out as 12000001.
    long long micros;
    int startCode;
    // The full set of values after changes have been applied to the frame before, not just the
    // values named on the line.
    Bytes slots;
    int status = 0;
    bool statusOnly = false;
};

// A packet that held the receive status alone.
Expected StatusOnly(long long micros, int status)
{
    // Such a frame is expected with start code 0 and no slots, so only the statusOnly flag tells
    // it from an empty frame of start code 0.
    return {micros, 0, {}, status, true};
}

// Compares every field of every frame; `what` names the table row in each failure message, because
// one test walks through many rows.
void ExpectFrames(const std::vector<RecordedFrame>& frames, const std::vector<Expected>& expected,
                  const std::string& what)
{
    // Guards the indexing of `expected` below. A failed ASSERT leaves only this helper, so the
    // calling test still goes on to its next row.
    ASSERT_EQ(frames.size(), expected.size()) << what;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].time.count(), expected[i].micros) << what << " frame " << i;
        EXPECT_EQ(frames[i].startCode, expected[i].startCode) << what << " frame " << i;
        EXPECT_EQ(frames[i].slots, expected[i].slots) << what << " frame " << i;
        EXPECT_EQ(frames[i].status, expected[i].status) << what << " frame " << i;
        EXPECT_EQ(frames[i].statusOnly, expected[i].statusOnly) << what << " frame " << i;
    }
}

TEST(Recording, ReadsEveryFormOfLineTheDumpWrites)
{
    // Text rows hold start code, status and values in hex, csv and json rows in decimal: CC in
    // text and 204 in csv are the same start code. Channels count from 1, so "2=09" after the
    // values 1 2 3 gives 1 9 3. An empty csv cell or a json null keeps the value of the frame
    // before, and a channel that was never named is 0: with columns ch2 and ch3 only,
    // "0.1,0,3,8,9" becomes 0 8 9.
    const struct {
        const char* what;
        std::string text;
        std::vector<Expected> frames;
    } cases[] = {
        {"text", "0.5 00 3 01 02 FF\n12.000001 CC 2 0A 0B\n", {{500000, 0, {1, 2, 255}}, {12000001, 0xCC, {10, 11}}}},
        {"text, an empty frame and blank lines", "\n1.000000 00 0\r\n\n", {{1000000, 0, {}}}},
        {"text changes keep the frame before",
         "0.1 00 3 01 02 03\n0.2 00 3 2=09\n0.3 00 4 4=07\n",
         {{100000, 0, {1, 2, 3}}, {200000, 0, {1, 9, 3}}, {300000, 0, {1, 9, 3, 7}}}},
        {"text channel range, never named channels 0", "0.1 00 5 3=AA 4=BB\n", {{100000, 0, {0, 0, 0xAA, 0xBB, 0}}}},
        {"csv",
         "time,start_code,slots,ch1,ch2,ch3\n0.100000,0,3,1,2,3\n0.200000,7,2,4,5,\n",
         {{100000, 0, {1, 2, 3}}, {200000, 7, {4, 5}}}},
        {"csv changes and range",
         "time,start_code,slots,ch2,ch3\n0.1,0,3,8,9\n0.2,0,3,,1\n",
         {{100000, 0, {0, 8, 9}}, {200000, 0, {0, 8, 1}}}},
        {"text receive status; a status alone keeps the values",
         "0.1 00 3 status=80 01 02 03\n0.2 -- 0 status=04\n0.3 -- 0 status=00\n0.4 00 3 status=00 2=09\n",
         {{100000, 0, {1, 2, 3}, 0x80}, StatusOnly(200000, 4), StatusOnly(300000, 0), {400000, 0, {1, 9, 3}}}},
        {"csv receive status column",
         "time,start_code,slots,ch1,ch2,status\n0.1,0,2,1,2,0\n0.2,,0,,,4\n0.3,204,2,,7,128\n",
         {{100000, 0, {1, 2}}, StatusOnly(200000, 4), {300000, 0xCC, {1, 7}, 128}}},
        {"csv status without channel columns", "time,start_code,slots,status\n0.1,,0,16\n", {StatusOnly(100000, 16)}},
        {"json",
         R"({"time":0.500000,"start_code":0,"status":0,"slots":3,"values":[1,2,255]})"
         "\n"
         R"({"time":12.000001,"start_code":204,"status":128,"slots":2,"values":[10,11]})",
         {{500000, 0, {1, 2, 255}}, {12000001, 0xCC, {10, 11}, 128}}},
        {"json without status, channel range, null for unchanged",
         R"({"time":0.1,"start_code":0,"slots":4,"first_channel":2,"values":[8,9,7]})"
         "\n"
         R"({"time":0.2,"start_code":0,"slots":4,"first_channel":2,"values":[null,5,null]})",
         {{100000, 0, {0, 8, 9, 7}}, {200000, 0, {0, 8, 5, 7}}}},
        {"json status alone keeps the values",
         R"({"time":0.1,"start_code":0,"status":0,"slots":2,"values":[1,2]})"
         "\n"
         R"({"time":0.2,"start_code":null,"status":4,"slots":0,"values":[]})"
         "\n"
         R"({"time":0.3,"start_code":0,"status":0,"slots":2,"values":[null,3]})",
         {{100000, 0, {1, 2}}, StatusOnly(200000, 4), {300000, 0, {1, 3}}}},
        {"json channel range beyond the slots",
         R"({"time":0.1,"start_code":0,"status":0,"slots":3,"first_channel":5,"values":[]})",
         {{100000, 0, {0, 0, 0}}}},
        {"json with spaces", R"({ "time": 0.1, "start_code": 0, "slots": 1, "values": [ 7 ] } )", {{100000, 0, {7}}}},
        {"csv behind a byte-order mark", "\xEF\xBB\xBFtime,start_code,slots,ch1\r\n0.1,0,1,5\r\n", {{100000, 0, {5}}}},
        {"json behind a byte-order mark",
         "\xEF\xBB\xBF"
         R"({"time":0.1,"start_code":0,"slots":1,"values":[5]})",
         {{100000, 0, {5}}}},
        {"text naming a network universe's senders on lines of their own",
         "# source: Desk A (6f1c), priority 150\n0.5 00 1 01\n# sources: A (a), B (b), priority 100\n0.6 00 1 02\n",
         {{500000, 0, {1}}, {600000, 0, {2}}}},
        {"text saying in words what a frame of RDM held, on lines of its own",
         "0.5 CC 2 01 18\nRDM GET DEVICE_INFO 4C55:00000001 -> 7A70:12345678 tn 5 port 1 sub 0\n0.6 00 1 02\n",
         {{500000, 0xCC, {1, 0x18}}, {600000, 0, {2}}}},
        {"json with what the dump read of a frame of RDM",
         R"({"time":0.5,"start_code":204,"status":0,"slots":2,"values":[1,24],)"
         R"("rdm":{"pid":"DEVICE_INFO","label":"a \"quoted\" {[,]}","data":{"uids":["7A70:1"],"n":null}}})",
         {{500000, 0xCC, {1, 24}}}},
        {"times running backwards keep the time before",
         "0.5 00 1 01\n0.4 00 1 02\n",
         {{500000, 0, {1}}, {500000, 0, {2}}}},
    };
    // Each row is read on its own, so no channel values carry over from one row to the next. The
    // error is checked before the frames, which shows a refused line by its number.
    for (const auto& c : cases) {
        std::string error;
        const auto frames = Read(c.text, &error);
        EXPECT_EQ(error, "") << c.what;
        ExpectFrames(frames, c.frames, c.what);
    }
}

TEST(Recording, NamesTheFirstLineThatIsNoFrame)
{
    const struct {
        std::string text;
        int line;
    } cases[] = {
        {"0.1 00 3 01 02 03\nhello\n", 2},
        {"0.1 0 3 01 02 03\n", 1}, // start code not two hex digits
        {"0.1 00 513\n", 1}, // too many slots
        {"0.1 00 2 01 02 03\n", 1}, // more values than slots
        {"0.1 00 2 3=01\n", 1}, // a channel beyond the slots
        {"0.1 00 2 1=1FF\n", 1}, // not a byte
        {"-1 00 0\n", 1}, // a time before the start
        {"0.1234567 00 0\n", 1}, // finer than a microsecond
        {"time,start_code,slots,ch1\n0.1,0,1\n", 2}, // a missing cell
        {"time,start_code,slots,x1\n", 1},
        {"0.1 00 1 01\ntime,start_code,slots\n", 2}, // a header only comes first
        {"0.1 00 1 status=4 01\n", 1}, // status not two hex digits
        {"0.1 00 1 01 status=04\n", 1}, // status after the values
        {"0.1 -- 0\n", 1}, // no start code and no status
        {"0.1 -- 1 status=04 01\n", 1}, // a status alone with slots
        {"time,start_code,slots,ch1\n0.1,,0,\n", 2}, // no start code and no status column
        {"time,start_code,slots,ch1,status\n0.1,,0,5,4\n", 2}, // a status alone with a value
        {"time,start_code,slots,ch1,status\n0.1,0,1,5,256\n", 2}, // status not a byte
        {"time,start_code,slots,ch1,status\n0.1,0,1,5\n", 2}, // the status cell missing
        {"time,start_code,slots,status,ch1\n", 1}, // status only as the last column
        {"-0.5 00 0\n", 1}, // a negative time, even of 0 seconds
        {"0.1 00 0\n\xEF\xBB\xBF"
         "0.2 00 0\n",
         2}, // a byte-order mark only starts the file
        {R"({"time":0.1,"start_code":0,"slots":1,"values":[1,2]})", 1}, // more values than slots
        {R"({"time":0.1,"start_code":0,"slots":1,"values":[256]})", 1},
        {R"({"time":0.1,"start_code":0,"slots":2,"values":[1,,2]})", 1},
        {R"({"time":0.1,"start_code":0,"slots":2,"first_channel":0,"values":[]})", 1},
        {R"({"time":0.1,"start_code":0,"slots":1})", 1}, // no values
        {R"({"time":0.1,"start_code":null,"slots":0,"values":[]})", 1}, // no start code and no status
        {R"({"time":0.1,"start_code":null,"status":4,"slots":1,"values":[1]})", 1}, // a status alone with slots
        {R"({"time":0.1,"time":0.2,"start_code":0,"slots":0,"values":[]})", 1}, // a member twice
        {R"({"time":0.1,"start_code":0,"slots":0,"values":[],"x":1})", 1}, // a member of no frame
        {R"({"time":0.1,"start_code":0,"slots":0,"values":[],"rdm":{"pid":"x})", 1}, // a string not closed
        {R"({"time":0.1,"start_code":0,"slots":0,"values":[],"rdm":{"a":[1}})", 1}, // an array not closed
        {R"({"time":0.1,"start_code":0,"slots":0,"values":[],"rdm":{1:2}})", 1}, // a name that is no string
        {R"({"time":0.1,"start_code":0,"slots":0,"values":[],"rdm":[[[[[[[[[1]]]]]]]]]})", 1}, // too deep
        {"0.1 00 0\nRDMX 1\n", 2}, // a word that only starts like RDM's lines
        {R"({"time":"0.1","start_code":0,"slots":0,"values":[]})", 1}, // a string
        {R"({"time":1e-1,"start_code":0,"slots":0,"values":[]})", 1},
        {R"({"time":0.1,"start_code":0,"slots":0,"values":[]} x)", 1}, // something after the object
        {R"({"time":0.1,"start_code":0,"slots":0,"values":[])", 1}, // the object not closed
        {R"({"time":0.1,"start_code":0,"slots":0,"values":[]})"
         "\n0.2 00 0\n",
         2}, // text in a json recording
    };
    for (const auto& c : cases) {
        std::string error;
        // The returned frames are ignored, as only the reported error matters here.
        Read(c.text, &error);
        // The whole message is compared, so a change to its wording has to be made here as well.
        EXPECT_EQ(error, "line " + std::to_string(c.line) + " is no frame of a lumivane-dump recording") << c.text;
    }
}

// A recording of `slots`-slot frames at these times, in seconds.
std::vector<RecordedFrame> FramesAt(std::initializer_list<double> seconds, std::size_t slots)
{
    std::vector<RecordedFrame> frames;
    for (const double s : seconds) {
        RecordedFrame f;
        // Rounds instead of truncating, since a decimal fraction such as 0.025 has no exact double
        // and its product with 1e6 could otherwise land one microsecond low.
        f.time = std::chrono::microseconds{std::llround(s * 1e6)};
        // The values are all zero because the tests that use these frames look at their times and
        // number of slots, not at what the slots hold.
        f.slots.assign(slots, 0);
        frames.push_back(f);
    }
    return frames;
}

TEST(ReplaySchedule, AFrameTakesBreakMarkAndElevenBitsPerSlotOnTheLine)
{
    // Gives a single frame at time 0, since the line time depends on the slot count and not on
    // when the frame was recorded.
    const auto frameOf = [](std::size_t slots) { return FramesAt({0}, slots).front(); };
    RecordedFrame statusAlone;
    statusAlone.statusOnly = true;
    // The expected times are 96 us for break and mark plus 44 us, eleven bits of 4 us, for the
    // start code and for each slot. For 512 slots that is 96 + 44 x 513 = 22,668 us, and for 24
    // slots 96 + 44 x 25 = 1,196 us.
    EXPECT_EQ(LineTime(frameOf(512)), 22'668us);
    EXPECT_EQ(LineTime(frameOf(24)), 1'196us);
    EXPECT_EQ(LineTime(frameOf(0)), 140us); // the start code alone
    // A status alone carries no start code either, which leaves just the 96 us of break and mark.
    EXPECT_EQ(LineTime(statusAlone), 96us);
}

TEST(ReplaySchedule, StretchesGapsShorterThanTheLineTakesAndShiftsTheFramesAfter)
{
    using Offsets = std::vector<std::chrono::microseconds>;
    // Offsets count from the first frame, whatever time it was recorded at. The period adds one
    // average gap after the last offset, but no less than the first frame's line time. In the
    // third row the 1 ms gap grows to 22,668 us and the next gap of 29,000 us is kept, so the last
    // offset is 51,668 us; half of that, 25,834 us, is the average gap and makes the period 77,502
    // us.
    const struct {
        const char* what;
        std::vector<RecordedFrame> recording;
        Offsets offsets;
        std::chrono::microseconds period;
    } cases[] = {
        {"one frame of 512 slots loops at the line's pace", FramesAt({3}, 512), {0us}, 22'668us},
        {"40 frames/s of 512 slots fit the line", FramesAt({0, 0.025, 0.05}, 512), {0us, 25'000us, 50'000us}, 75'000us},
        {"a gap too short is stretched, the later ones kept",
         FramesAt({0, 0.001, 0.030}, 512),
         {0us, 22'668us, 51'668us},
         77'502us},
        {"frames of one time follow each other at the line's pace", FramesAt({1, 1, 1}, 1), {0us, 184us, 368us}, 552us},
        {"each gap is measured by the frame that follows it",
         [] {
             auto r = FramesAt({0, 0.002}, 512);
             // With 24 slots the second frame needs just 1,196 us, so its gap of 2,000 us stands.
             // The average gap of 2,000 us is too short for the first frame to come round again,
             // so the period is 2,000 + 22,668 us.
             r[1].slots.resize(24);
             return r;
         }(),
         {0us, 2'000us},
         24'668us}, // the loop's gap brings the first frame, of 512 slots, again
    };
    // Offsets and period are compared exactly, to the microsecond, because the schedule is
    // computed and no clock is involved.
    for (const auto& c : cases) {
        const ReplaySchedule schedule = ScheduleReplay(c.recording);
        EXPECT_EQ(schedule.offsets, c.offsets) << c.what;
        EXPECT_EQ(schedule.period, c.period) << c.what;
    }
}

// The slots of each received-DMX packet in `bytes`.
std::vector<Bytes> Packets(const Bytes& bytes)
{
    FrameParser parser;
    std::vector<Bytes> packets;
    // The parser splits the byte stream into messages and calls back once for each complete one,
    // so the output of one Poll can hold several packets and they keep their order.
    parser.Feed(bytes, [&](const FrameParser::Message& m) {
        // Leaves out the status and start code, the first two bytes of the data, so this helper is
        // for packets that hold both. The test with a recorded status alone uses PacketData
        // instead.
        if (m.label == LabelReceivedDmx)
            packets.emplace_back(m.data.begin() + 2, m.data.end());
    });
    return packets;
}

// The data of each received-DMX packet in `bytes`: status, start code, slots.
std::vector<Bytes> PacketData(const Bytes& bytes)
{
    FrameParser parser;
    std::vector<Bytes> packets;
    parser.Feed(bytes, [&](const FrameParser::Message& m) {
        // Keeps the data whole, so a packet of a status alone shows up as a single byte.
        if (m.label == LabelReceivedDmx)
            packets.emplace_back(m.data.begin(), m.data.end());
    });
    return packets;
}

// Settings for an interface that plays `text` instead of making up its own frames; whatever isn't
// set here keeps its default.
WidgetEmulator::Settings ReplayOf(const std::string& text, bool loop)
{
    WidgetEmulator::Settings s;
    s.recording = Read(text);
    s.loop = loop;
    return s;
}

// Gaps of 10 ms and 90 ms between one-slot frames, both far above the 184 us the line needs, so
// the schedule keeps them as recorded. The start at 5 s shows that only the distances count, and
// the values 1, 2 and 3 tell the frames apart.
const char* const ThreeFrames = "5.000000 00 1 01\n5.010000 00 1 02\n5.100000 00 1 03\n";

TEST(EmulatorReplay, StartsWithTheFirstRequestAndKeepsTheRecordedGaps)
{
    WidgetEmulator e(ReplayOf(ThreeFrames, false));
    EXPECT_TRUE(e.Poll(WidgetEmulator::Time{2'000'000}).empty()); // nothing before the request
    // The request's time becomes the zero point of the replay: the first frame is due at once, the
    // second at 2,010,000 us and the third at 2,100,000 us.
    e.Receive(ReceiveDmx, WidgetEmulator::Time{2'000'000});
    EXPECT_EQ(Packets(e.Poll(WidgetEmulator::Time{2'000'000})), (std::vector<Bytes>{{1}}));
    EXPECT_EQ(e.NextDue(), WidgetEmulator::Time{2'010'000});
    // One microsecond early brings nothing, while a Poll at exactly the due time brings the frame.
    EXPECT_TRUE(e.Poll(WidgetEmulator::Time{2'009'999}).empty());
    EXPECT_EQ(Packets(e.Poll(WidgetEmulator::Time{2'010'000})), (std::vector<Bytes>{{2}}));
    // Polling late still delivers the frame that fell due at 2,100,000 us.
    EXPECT_EQ(Packets(e.Poll(WidgetEmulator::Time{3'000'000})), (std::vector<Bytes>{{3}}));
    // Without looping there is no further due time once the last frame is out, and later polls
    // stay empty.
    EXPECT_FALSE(e.NextDue()) << "the recording has ended";
    EXPECT_TRUE(e.Poll(WidgetEmulator::Time{9'000'000}).empty());
}

TEST(EmulatorReplay, LoopsOneAverageGapAfterTheLastFrame)
{
    WidgetEmulator e(ReplayOf(ThreeFrames, true));
    e.Receive(ReceiveDmx, WidgetEmulator::Time{0});
    // Span 100 ms, two gaps: a pass takes 150 ms.
    EXPECT_EQ(Packets(e.Poll(WidgetEmulator::Time{149'999})), (std::vector<Bytes>{{1}, {2}, {3}}));
    // The first frame comes again at the end of the period, exactly at 150,000 us. The Poll one
    // microsecond earlier had just the first pass.
    EXPECT_EQ(Packets(e.Poll(WidgetEmulator::Time{150'000})), (std::vector<Bytes>{{1}}));
    // One late Poll hands over everything missed, in order: frames at 160 and 250 ms finish the
    // second pass, those at 300, 310 and 400 ms are the third, and those at 450 and 460 ms begin
    // the fourth.
    EXPECT_EQ(Packets(e.Poll(WidgetEmulator::Time{460'000})), (std::vector<Bytes>{{2}, {3}, {1}, {2}, {3}, {1}, {2}}));
}

TEST(EmulatorReplay, SendsTheRecordedReceiveStatus)
{
    WidgetEmulator e(ReplayOf("0.000 00 2 status=80 01 02\n0.010 -- 0 status=04\n0.020 CC 1 05\n", false));
    e.Receive(ReceiveDmx, WidgetEmulator::Time{0});
    // All three frames are due by 1 s and come out of one Poll. The status alone goes out as one
    // byte without a start code, and the third line, which names no status, is sent with status 0.
    EXPECT_EQ(PacketData(e.Poll(WidgetEmulator::Time{1'000'000})),
              (std::vector<Bytes>{{0x80, 0x00, 1, 2}, {0x04}, {0x00, 0xCC, 5}}));
}

TEST(EmulatorReplay, OneLoopedFrameGoesOutNoFasterThanTheLineCarriesIt)
{
    WidgetEmulator::Settings s;
    // A single frame has no gap to average, so the period falls back to the frame's line time of
    // 22,668 us.
    s.recording = FramesAt({0}, 512);
    s.loop = true;
    WidgetEmulator e(s);
    e.Receive(ReceiveDmx, WidgetEmulator::Time{0});
    EXPECT_EQ(Packets(e.Poll(WidgetEmulator::Time{0})).size(), 1u);
    // Without this lower limit the loop would have a period of zero and a frame would always be
    // due.
    EXPECT_EQ(e.NextDue(), WidgetEmulator::Time{22'668});
    // Then at 22.668 ms, 45.336 ms, ... 997.392 ms: 44 more in the first second.
    EXPECT_EQ(Packets(e.Poll(WidgetEmulator::Time{1'000'000})).size(), 44u);
}

TEST(EmulatorReplay, OutputOnlyDropsFramesButTheLineRunsOn)
{
    WidgetEmulator e(ReplayOf(ThreeFrames, false));
    e.Receive(ReceiveDmx, WidgetEmulator::Time{0});
    EXPECT_EQ(Packets(e.Poll(WidgetEmulator::Time{0})).size(), 1u);
    // The request comes after the first frame went out at 0 and before the second is due at 10,000
    // us.
    e.Receive(OutputOnly, WidgetEmulator::Time{1000});
    e.Receive(ReceiveDmx, WidgetEmulator::Time{50'000}); // frame 2 went by meanwhile
    // Asking for frames again doesn't restart the recording: the second frame's time passed while
    // output was off, so it isn't sent late, and the third keeps its due time of 100,000 us.
    EXPECT_EQ(Packets(e.Poll(WidgetEmulator::Time{200'000})), (std::vector<Bytes>{{3}}));
}

// Makes a path and no file, which is why a test can also use it for a file that must not exist.
// The process id keeps test programs running at the same time out of each other's files.
std::string TempFile(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("lumivane-replay-test-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// Each line's time and its values as the frame carries them.
std::vector<RecordedFrame> Recorded(const std::string& path)
{
    std::ifstream in(path);
    std::vector<RecordedFrame> frames;
    std::string error;
    // A read that fails is reported with the reader's message, but the frames are still returned,
    // so callers check how many there are.
    EXPECT_TRUE(ReadRecording(in, frames, error)) << error;
    return frames;
}

TEST(EmulatorReplay, ARecordingPlayedBackDumpsTheSameFrames)
{
    // The csv and json runs write their recordings with -c and --changes, so the reader has to
    // rebuild the full values on both sides before frames can be compared.
    const std::vector<std::vector<std::string>> formats = {
        {"-f", "text"}, {"-f", "csv", "-c"}, {"-f", "json", "--changes"}};
    for (const auto& format : formats) {
        const std::string first = TempFile("first"), second = TempFile("second");
        {
            // The block ends this emulator before the replaying one starts; the recording in
            // `first` is all that passes between them.
            EmulatorProcess live({"--slots", "24", "--rate", "44"});
            ASSERT_FALSE(live.Path().empty()) << live.Error();
            std::vector<std::string> args{"-d", live.Path(), "-n", "30", "-o", first};
            args.insert(args.end(), format.begin(), format.end());
            // The dump must have ended with status 0 before its file is used as the source of the
            // replay.
            ASSERT_EQ(RunDumpHere(args).status, 0);
        }
        {
            // Replays without --loop, so the 30 frames the second dump waits for are the 30 that
            // were recorded.
            EmulatorProcess replay({"--replay", first});
            ASSERT_FALSE(replay.Path().empty()) << replay.Error();
            std::vector<std::string> args{"-d", replay.Path(), "-n", "30", "-o", second};
            args.insert(args.end(), format.begin(), format.end());
            ASSERT_EQ(RunDumpHere(args).status, 0);
        }
        const auto a = Recorded(first);
        const auto b = Recorded(second);
        ASSERT_EQ(a.size(), 30u);
        // Both counts are asserted first because the loop indexes `b` by the size of `a`, and
        // back() and front() below need a frame to be there.
        ASSERT_EQ(b.size(), 30u);
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(b[i].slots, a[i].slots) << "frame " << i;
            EXPECT_EQ(b[i].startCode, a[i].startCode);
        }
        // The played-back run keeps the recorded times: sent as fast as 24
        // slots go, it would last a fifteenth of them. The bounds are wide, a
        // busy machine's reads come late.
        const auto recorded = a.back().time - a.front().time;
        const auto replayed = b.back().time - b.front().time;
        EXPECT_GT(replayed, recorded / 2)
            << "recorded " << recorded.count() << " us, replayed " << replayed.count() << " us";
        EXPECT_LT(replayed, recorded + 2s)
            << "recorded " << recorded.count() << " us, replayed " << replayed.count() << " us";
        // The next format uses the same two names again.
        std::filesystem::remove(first);
        std::filesystem::remove(second);
    }
}

TEST(EmulatorReplay, ToolsStartLineSaysWhatItReplays)
{
    // The last two columns cover the wording: one frame is singular, and ", looped" is added only
    // with --loop.
    const struct {
        const char* recording;
        bool loop;
        const char* said;
    } cases[] = {
        {ThreeFrames, false, "3 frames"},
        {ThreeFrames, true, "3 frames, looped"},
        {"5.000000 00 1 01\n", false, "1 frame"},
    };
    for (const auto& c : cases) {
        const std::string file = TempFile("scene.txt");
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the tool opens it.
        std::ofstream(file) << c.recording;
        // The tool is expected to name the recording without its folder.
        const std::string name = std::filesystem::path(file).filename().string();
        std::vector<std::string> args{"--replay", file};
        if (c.loop)
            args.push_back("--loop");
        EmulatorProcess tool(args);
        ASSERT_FALSE(tool.Path().empty()) << tool.Error();
        const std::string path = tool.Path();
        tool.Stop(); // its standard error complete
        // The device path differs from run to run, so the expected text is built around the path
        // the tool itself gave.
        EXPECT_EQ(tool.ErrorOutput(),
                  "lumivane-widget-emulator: interface VIRT0001 (firmware 1.44, replaying " + name + ", " + c.said +
                      ") on " + path + "\nRun Lumivane with LUMIVANE_DEVICES=" + path + "; Ctrl+C stops.\n");
        std::filesystem::remove(file);
    }
}

TEST(EmulatorReplay, ToolRejectsWhatItCannotPlay)
{
    const std::string bad = TempFile("bad");
    std::ofstream(bad) << "not a recording\n";
    const std::string empty = TempFile("empty");
    // A blank line is no error to the reader but holds no frame either, so the tool has nothing to
    // play.
    std::ofstream(empty) << "\n";
    // In order: a file that is no recording, one without frames, one that doesn't exist, --loop
    // without a recording, and --replay without a file name.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--replay", bad}, {"--replay", empty}, {"--replay", TempFile("missing")}, {"--loop"}, {"--replay"}}) {
        EmulatorProcess tool(args);
        EXPECT_TRUE(tool.Path().empty()) << testing::PrintToString(args);
        const int status = tool.Stop();
        // Stop returns a wait status, not an exit code. WIFEXITED makes sure that the tool ended
        // by itself with status 2 and wasn't ended by a signal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << testing::PrintToString(args);
    }
    std::filesystem::remove(bad);
    std::filesystem::remove(empty);
}

} // namespace
