// lumivane-dump's pieces without an interface: the command line, the line
// formats, the figures and the line status.
#include "tools/dump/DumpOptions.h"
#include "tools/dump/DumpStats.h"
#include "recording/FrameFormat.h"
#include "tools/dump/SenderText.h"
#include "tools/dump/StatsFormat.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Each row pairs a command line, given without the program's name, with a predicate over the
// options it must yield. A predicate checks just the fields its row is about, so a new option
// needs no change in the older rows.
TEST(DumpOptions, GoodCommandLines)
{
    struct Case {
        std::vector<std::string> args;
        std::function<bool(const DumpOptions&)> holds;
    };
    // The rows cover each way to give a value: as the next argument, after = on a long option, or
    // joined to a short one as in -n5. A single channel becomes a range of one, so --channels=7
    // gives first 7 and last 7, and a time may be a fraction: 0.5 is 500 ms.
    const std::vector<Case> cases = {
        {{},
         [](const DumpOptions& o) {
             // With no arguments the format is text and the channel range, count and time are
             // unset, which differs from being zero: a zero count or time is refused as a bad
             // value.
             return o.format == DumpFormat::Text && !o.changes && !o.channels && !o.count && !o.time;
         }},
        {{"-f", "csv"}, [](const DumpOptions& o) { return o.format == DumpFormat::Csv; }},
        {{"--format=json"}, [](const DumpOptions& o) { return o.format == DumpFormat::Json; }},
        {{"-c", "--channels", "1-24"},
         [](const DumpOptions& o) { return o.changes && o.channels->first == 1 && o.channels->last == 24; }},
        {{"--channels=7"}, [](const DumpOptions& o) { return o.channels->first == 7 && o.channels->last == 7; }},
        {{"-n", "1000"}, [](const DumpOptions& o) { return o.count == 1000u; }},
        {{"-n5"}, [](const DumpOptions& o) { return o.count == 5u; }},
        {{"-t", "0.5"}, [](const DumpOptions& o) { return o.time == 500ms; }},
        {{"--time", "2"}, [](const DumpOptions& o) { return o.time == 2s; }},
        {{"-o", "rec.txt", "-d", "VIRT0001", "-s"},
         [](const DumpOptions& o) { return o.output == "rec.txt" && o.device == "VIRT0001" && o.stats; }},
        {{"--device", "/dev/ttyUSB0"}, [](const DumpOptions& o) { return o.device == "/dev/ttyUSB0"; }},
        {{}, [](const DumpOptions& o) { return !o.rdmOnly && !o.noDiscovery; }},
        {{"--rdm"}, [](const DumpOptions& o) { return o.rdmOnly && !o.noDiscovery; }},
        {{"--rdm", "--no-discovery"}, [](const DumpOptions& o) { return o.rdmOnly && o.noDiscovery; }},
    };
    for (const auto& c : cases) {
        DumpOptions options;
        std::string error;
        // This has to be an ASSERT: some predicates read through the optional channel range, which
        // may be unset after a failed parse. The error text is printed with the arguments to show
        // what was refused.
        ASSERT_EQ(ParseDumpOptions(c.args, options, error), ParseResult::Run)
            << testing::PrintToString(c.args) << error;
        EXPECT_TRUE(c.holds(options)) << testing::PrintToString(c.args);
    }
}

TEST(DumpOptions, BadCommandLinesSayWhy)
{
    // The rows sit at the edges of what is accepted: channels 0 and 513 on either side of 1-512, a
    // range that runs backwards, a count or time of zero or less, a value missing or empty, and a
    // value given to a flag that takes none. Network universes are checked at this stage too, such
    // as artnet:32768, one past the 15-bit range.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"-x"},
        {"-f", "xml"},
        {"-f"},
        {"--channels", "0-5"},
        {"--channels", "5-513"},
        {"--channels", "9-3"},
        {"--channels", "a-b"},
        {"-n", "0"},
        {"-n", "-3"},
        {"-n", "many"},
        {"-t", "0"},
        {"-t", "-1"},
        {"-t", "1.2.3"},
        {"-t", "."},
        {"-c=yes"},
        {"--stats=1"},
        {"-o"},
        {"-d", ""},
        {"-d", "sacn:0@127.0.0.1"},
        {"-d", "sacn:7@localhost"},
        {"-d", "artnet:32768"},
    };
    for (const auto& args : bad) {
        DumpOptions options;
        std::string error;
        EXPECT_EQ(ParseDumpOptions(args, options, error), ParseResult::Bad) << testing::PrintToString(args);
        // Just the presence of a message is required here, so its wording can change without
        // touching this table.
        EXPECT_FALSE(error.empty());
    }
    DumpOptions options;
    std::string error;
    // Help wins although a valid -n 3 stands before it, so the result is not Run. Only the result
    // is checked, which is why one options object can serve both calls.
    EXPECT_EQ(ParseDumpOptions({"-n", "3", "--help"}, options, error), ParseResult::Help);
    EXPECT_EQ(ParseDumpOptions({"-v"}, options, error), ParseResult::Version);
}

// Three frames of 4 slots: the second changes channel 2, the third adds a slot
// and comes with a receive error (status 80).
struct Frames {
    std::vector<std::uint8_t> a{0x00, 0x10, 0x20, 0xFF};
    std::vector<std::uint8_t> b{0x00, 0x11, 0x20, 0xFF};
    std::vector<std::uint8_t> c{0x00, 0x11, 0x20, 0xFF, 0x07};
};

// Takes the arguments through the real parser, then gives the header and all three lines as one
// string. A single formatter handles the three frames because --changes compares each frame with
// the one before it.
std::string FormatThree(const std::vector<std::string>& args)
{
    DumpOptions options;
    std::string error;
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns a string.
    EXPECT_EQ(ParseDumpOptions(args, options, error), ParseResult::Run);
    FrameFormatter f(options);
    Frames fr;
    std::string out = f.Header();
    f.Format({1'500'000us, 0, 0, fr.a, {}}, out);
    f.Format({1'522'727us, 0, 0, fr.b, {}}, out);
    // The status comes before the start code in the frame's fields: 0x80 is printed as status=80
    // and 0xCC as the start code CC, or as 128 and 204 in csv and json.
    f.Format({12'000'001us, 0x80, 0xCC, fr.c, {}}, out);
    return out;
}

// A network universe's mistake is said as the parser of such names says it.
TEST(DumpOptions, ABadNetworkUniverseSaysWhatIsWrong)
{
    DumpOptions options;
    std::string error;
    ASSERT_EQ(ParseDumpOptions({"-d", "sacn:64000"}, options, error), ParseResult::Bad);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix:
    // the value as typed and the option it was given to.
    EXPECT_EQ(error.rfind("bad value 'sacn:64000' for -d: ", 0), 0u) << error;
    // Something must follow the prefix, namely the reason. 64000 is one past the last sACN
    // universe, 63999.
    EXPECT_GT(error.size(), std::string("bad value 'sacn:64000' for -d: ").size()) << error;
}

TEST(FrameFormat, LinesOfEachFormat)
{
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    // Without --channels the csv header names all 512 channels however few slots a frame has, so
    // the columns stay the same for the whole run.
    const std::string csvColumns = [] {
        std::string s = "time,start_code,slots";
        for (int n = 1; n <= 512; ++n)
            s += ",ch" + std::to_string(n);
        return s + ",status";
    }();
    // Each comma opens one empty field. A frame of 4 slots leaves 512 - 4 = 508 channel columns
    // empty, and the frame of 5 slots leaves 507; the status column follows them.
    const std::string empty508(508, ',');
    const std::string empty507(507, ',');
    // With -c the first frame shows every slot, as nothing came before it, and a frame without
    // changes in the chosen range still gets its line. An unchanged channel is an empty field in
    // csv and null in json. Slots past the frame's end are empty in csv too, but json's array
    // stops there: channels 2-9 of a 4-slot frame give three values.
    const std::vector<Case> cases = {
        {{},
         "1.500000 00 4 00 10 20 FF\n"
         "1.522727 00 4 00 11 20 FF\n"
         "12.000001 CC 5 status=80 00 11 20 FF 07\n"},
        {{"-c"},
         "1.500000 00 4 1=00 2=10 3=20 4=FF\n"
         "1.522727 00 4 2=11\n"
         "12.000001 CC 5 status=80 5=07\n"},
        {{"--channels", "2-3"},
         "1.500000 00 4 2=10 3=20\n"
         "1.522727 00 4 2=11 3=20\n"
         "12.000001 CC 5 status=80 2=11 3=20\n"},
        {{"-c", "--channels", "2-3"},
         "1.500000 00 4 2=10 3=20\n"
         "1.522727 00 4 2=11\n"
         "12.000001 CC 5 status=80\n"},
        {{"-f", "csv"},
         csvColumns +
             "\n"
             "1.500000,0,4,0,16,32,255" +
             empty508 +
             ",0\n"
             "1.522727,0,4,0,17,32,255" +
             empty508 +
             ",0\n"
             "12.000001,204,5,0,17,32,255,7" +
             empty507 + ",128\n"},
        {{"-f", "csv", "-c", "--channels", "2-5"},
         "time,start_code,slots,ch2,ch3,ch4,ch5,status\n"
         "1.500000,0,4,16,32,255,,0\n"
         "1.522727,0,4,17,,,,0\n"
         "12.000001,204,5,,,,7,128\n"},
        {{"-f", "json"},
         "{\"time\":1.500000,\"start_code\":0,\"status\":0,\"slots\":4,\"values\":[0,16,32,255]}\n"
         "{\"time\":1.522727,\"start_code\":0,\"status\":0,\"slots\":4,\"values\":[0,17,32,255]}\n"
         "{\"time\":12.000001,\"start_code\":204,\"status\":128,\"slots\":5,\"values\":[0,17,32,255,7]}\n"},
        {{"-f", "json", "-c", "--channels", "2-9"},
         "{\"time\":1.500000,\"start_code\":0,\"status\":0,\"slots\":4,\"first_channel\":2,\"values\":[16,32,"
         "255]}\n"
         "{\"time\":1.522727,\"start_code\":0,\"status\":0,\"slots\":4,\"first_channel\":2,\"values\":[17,null,"
         "null]}\n"
         "{\"time\":12.000001,\"start_code\":204,\"status\":128,\"slots\":5,\"first_channel\":2,\"values\":["
         "null,null,null,7]}\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatThree(c.args), c.expected) << testing::PrintToString(c.args);
}

TEST(FrameFormat, EmptyFrameHasNoValues)
{
    DumpOptions text;
    FrameFormatter f(text);
    std::string out;
    // The start code is given as 0 here, so text prints 00 with no slots. A packet of the status
    // alone has no start code and prints -- in that place.
    f.Format({0us, 0, 0, {}, {}}, out);
    EXPECT_EQ(out, "0.000000 00 0\n");
    DumpOptions json;
    json.format = DumpFormat::Json;
    FrameFormatter j(json);
    out.clear();
    j.Format({0us, 0, 0, {}, {}}, out);
    // No slots give an empty array rather than null, so a reader of the json can treat values as
    // an array on every line.
    EXPECT_EQ(out, "{\"time\":0.000000,\"start_code\":0,\"status\":0,\"slots\":0,\"values\":[]}\n");
}

// A packet of the receive status alone, between two frames: its own line, and
// --changes still compares the second frame with the first.
TEST(FrameFormat, StatusAloneInEveryFormat)
{
    struct Case {
        std::vector<std::string> args;
        std::string statusAlone; // its line
        std::string statusZero; // the line of the status 00 alone
        std::string after; // the frame after it
    };
    const std::vector<Case> cases = {
        {{}, "0.100000 -- 0 status=04\n", "0.100000 -- 0 status=00\n", "0.200000 00 2 01 03\n"},
        {{"-c", "--channels", "1-2"}, "0.100000 -- 0 status=04\n", "0.100000 -- 0 status=00\n", "0.200000 00 2 2=03\n"},
        {{"-f", "csv", "-c", "--channels", "1-2"}, "0.100000,,0,,,4\n", "0.100000,,0,,,0\n", "0.200000,0,2,,3,0\n"},
        {{"-f", "json"},
         "{\"time\":0.100000,\"start_code\":null,\"status\":4,\"slots\":0,\"values\":[]}\n",
         "{\"time\":0.100000,\"start_code\":null,\"status\":0,\"slots\":0,\"values\":[]}\n",
         "{\"time\":0.200000,\"start_code\":0,\"status\":0,\"slots\":2,\"values\":[1,3]}\n"},
        {{"-f", "json", "--channels", "1-2"},
         "{\"time\":0.100000,\"start_code\":null,\"status\":4,\"slots\":0,\"first_channel\":1,\"values\":[]}\n",
         "{\"time\":0.100000,\"start_code\":null,\"status\":0,\"slots\":0,\"first_channel\":1,\"values\":[]}\n",
         "{\"time\":0.200000,\"start_code\":0,\"status\":0,\"slots\":2,\"first_channel\":1,\"values\":[1,3]}\n"},
    };
    // The frames differ in channel 2 only, so under --changes the second one must print just 2=03.
    // If a status packet replaced the remembered frame with its own empty one, channel 1 would
    // show up again as well.
    const std::vector<std::uint8_t> first{0x01, 0x02};
    const std::vector<std::uint8_t> second{0x01, 0x03};
    for (const auto& c : cases) {
        DumpOptions options;
        std::string error;
        ASSERT_EQ(ParseDumpOptions(c.args, options, error), ParseResult::Run);
        FrameFormatter f(options);
        std::string out;
        f.Format({0us, 0, 0, first, {}}, out);
        // Format appends to the string, so the first frame's line has to be cleared away before
        // the next one can be compared alone.
        out.clear();
        f.Format({100'000us, 0x04, std::nullopt, {}, {}}, out);
        EXPECT_EQ(out, c.statusAlone) << testing::PrintToString(c.args);
        out.clear();
        // A status of zero is left out of an ordinary text line, but a packet that holds nothing
        // else still prints status=00.
        f.Format({100'000us, 0x00, std::nullopt, {}, {}}, out);
        EXPECT_EQ(out, c.statusZero) << testing::PrintToString(c.args);
        out.clear();
        f.Format({200'000us, 0, 0, second, {}}, out);
        EXPECT_EQ(out, c.after) << testing::PrintToString(c.args);
    }
}

// Builds a frame of zeroed slots for the statistics, which look at its size, start code and
// status. Its own time stays zero because DumpStats::Frame gets the time as a separate argument.
// At most 512 slots may be asked for, as that is all the buffer has.
DmxFrame Packet(std::size_t slots, std::uint8_t startCode = 0, std::uint8_t status = 0)
{
    // The buffer is static because the frame holds a view of it, and that view must stay valid
    // after the function returns.
    static const std::vector<std::uint8_t> universe(512);
    return {{}, status, startCode, std::span(universe).first(slots), {}};
}

// Closes the second that ends at the given time and formats it, the same time serving as the
// line's timestamp. Taking a second starts its counts anew, hence the reference that is not const:
// a second call describes the time after the first.
std::string SecondLine(DumpStats& stats, DumpTime end, DumpFormat format = DumpFormat::Text)
{
    std::string line;
    StatsFormatter(format).Format(end, stats.TakeSecond(end), line);
    return line;
}

TEST(DumpStats, SecondLinesInEveryFormat)
{
    DumpStats stats;
    // The gaps are 100 ms from the start to the first frame, then 22.5, 27.5 and 20 ms, and 1000 -
    // 170 = 830 ms from the last packet to the end of the second, which is the longest. The
    // status-only packet counts as a frame of 0 slots and adds no start code; the two statuses
    // that are not zero make 2 receive errors.
    stats.Frame(100'000us, Packet(24));
    stats.Frame(122'500us, Packet(512, 0xCC, 0x02));
    stats.Frame(150'000us, Packet(512));
    stats.Frame(170'000us, {{}, 0x04, std::nullopt, {}, {}}); // the status alone
    // Each format needs its own copy, made before the second is taken, because taking it empties
    // the counts.
    DumpStats copy = stats;
    DumpStats again = stats;
    EXPECT_EQ(SecondLine(stats, 1'000'000us),
              "4 frames/s  slots 0-512  start codes 00 CC  receive errors 2  longest gap 830.0 ms\n");
    // Several start codes share one csv field, parted by a space and in decimal, so the number of
    // columns does not depend on how many were seen.
    EXPECT_EQ(SecondLine(copy, 1'000'000us, DumpFormat::Csv), "1.000000,4,0,512,0 204,2,830.0\n");
    EXPECT_EQ(SecondLine(again, 1'000'000us, DumpFormat::Json),
              "{\"time\":1.000000,\"frames\":4,\"slots_min\":0,\"slots_max\":512,\"start_codes\":[0,204],"
              "\"receive_errors\":2,\"longest_gap_ms\":830.0}\n");
    EXPECT_EQ(StatsFormatter(DumpFormat::Csv).Header(),
              "time,frames,slots_min,slots_max,start_codes,receive_errors,longest_gap_ms\n");
    EXPECT_EQ(StatsFormatter(DumpFormat::Text).Header(), "");
    EXPECT_EQ(StatsFormatter(DumpFormat::Json).Header(), "");
}

// A second without frames has a gap of at least the whole second: from the
// last frame, or from the start of the run, to the end of the second.
TEST(DumpStats, SilentSecondsHaveTheirGap)
{
    DumpStats stats;
    EXPECT_EQ(SecondLine(stats, 1'000'000us),
              "0 frames/s  slots -  start codes -  receive errors 0  longest gap 1000.0 ms\n");
    std::string csv;
    // The silence is measured from the start of the run and not cut at each second, so it grows to
    // 2000 ms here and 3000 ms in the next. Slots that were never seen are left empty in csv and
    // become null in json.
    StatsFormatter(DumpFormat::Csv).Format(2'000'000us, stats.TakeSecond(2'000'000us), csv);
    EXPECT_EQ(csv, "2.000000,0,,,,0,2000.0\n");
    std::string json;
    StatsFormatter(DumpFormat::Json).Format(3'000'000us, stats.TakeSecond(3'000'000us), json);
    EXPECT_EQ(json,
              "{\"time\":3.000000,\"frames\":0,\"slots_min\":null,\"slots_max\":null,\"start_codes\":[],"
              "\"receive_errors\":0,\"longest_gap_ms\":3000.0}\n");
    // The first frame ends a silence of 3100 ms that began in earlier seconds, and this second
    // reports it in full. It outweighs the 300 ms between the two frames and the 600 ms after
    // them. Equal smallest and largest slot counts are printed as one number.
    stats.Frame(3'100'000us, Packet(8));
    stats.Frame(3'400'000us, Packet(8));
    EXPECT_EQ(SecondLine(stats, 4'000'000us),
              "2 frames/s  slots 8  start codes 00  receive errors 0  longest gap 3100.0 ms\n");
    // Frames stop at 3.4 s: the next second's gap runs from there.
    EXPECT_EQ(SecondLine(stats, 5'000'000us),
              "0 frames/s  slots -  start codes -  receive errors 0  longest gap 1600.0 ms\n");
}

TEST(DumpStats, SummarySaysOneFrameAndNoRateItCannotMeasure)
{
    struct Case {
        std::vector<DumpTime> frames;
        DumpTime elapsed;
        std::string summary;
    };
    // Whether a rate is given depends on the exact time: 999 ms is rounded to 1.0 s in the text
    // and still has no rate. The silence up to the end counts as a gap, as in 999 - 54 = 945 ms;
    // with four frames in 2 s the rate is 2.0.
    const std::vector<Case> cases = {
        {{}, 300'000us, "0 frames in 0.3 s, longest gap 300.0 ms, 0 receive errors"},
        {{1'000us}, 1'500us, "1 frame in 0.0 s, longest gap 1.0 ms, 0 receive errors"},
        // Shorter than a second: too short to measure a rate.
        {{10'000us, 32'000us, 54'000us}, 999'000us, "3 frames in 1.0 s, longest gap 945.0 ms, 0 receive errors"},
        {{500'000us, 1'000'000us, 1'500'000us, 1'900'000us},
         2'000'000us,
         "4 frames in 2.0 s, 2.0 frames/s, longest gap 500.0 ms, 0 receive errors"},
        {{100'000us}, 5'000'000us, "1 frame in 5.0 s, 0.2 frames/s, longest gap 4900.0 ms, 0 receive errors"},
    };
    for (const auto& c : cases) {
        DumpStats stats;
        for (const DumpTime t : c.frames)
            stats.Frame(t, Packet(24));
        EXPECT_EQ(stats.Summary(c.elapsed), c.summary);
    }
    DumpStats errors;
    errors.Frame(10'000us, Packet(24, 0, 0x02));
    EXPECT_EQ(errors.Summary(20'000us), "1 frame in 0.0 s, longest gap 10.0 ms, 1 receive error");
    // The summary is asked for twice on the same object and does not reset it, so this status-only
    // packet adds to the earlier frame: 2 frames and 2 receive errors.
    errors.Frame(15'000us, {{}, 0x04, std::nullopt, {}, {}});
    EXPECT_EQ(errors.Summary(20'000us), "2 frames in 0.0 s, longest gap 10.0 ms, 2 receive errors");
}

// A network source's senders under each second's line: their frames,
// sequence errors, preview packets and ignored frames of that second, their
// state, in each format.
TEST(DumpStats, SendersOfEachSecondInEveryFormat)
{
    const std::string cid = "6f1c0a3e-9b2d-4c5e-8f70-1a2b3c4d5e6f";
    // Senders report totals since the start of the run, and this object remembers the last ones to
    // give each second's share. Console A goes from 44 to 132 frames, so the next second has 88.
    SenderSeconds seconds;
    // After the name, id and priority come frames, sequence errors, the lost and terminated flags,
    // preview packets and ignored frames. A priority of -1 means none: text leaves it out, csv
    // leaves its field empty and json writes null.
    std::vector<SenderFigures> totals = {
        {{"Console A", cid, 100}, 44, 1, false, false, 5, 0},
        {{"", "192.168.1.9", -1}, 10, 0, true, false, 0, 3},
    };
    EXPECT_EQ(seconds.Take(totals)[0].frames, 44u); // the first second: all since the start
    totals[0].frames = 132;
    totals[0].sequenceErrors = 3;
    totals[0].previewPackets = 12;
    totals[1].ignoredFrames = 9;
    // The lost flag is still set on this sender, so the lines below also show that terminated
    // takes precedence over lost.
    totals[1].terminated = true;
    const std::vector<SenderFigures> second = seconds.Take(totals);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].frames, 88u);
    EXPECT_EQ(second[0].sequenceErrors, 2u);
    EXPECT_EQ(second[0].previewPackets, 7u);
    // A sender with no new frames stays in the list with a count of 0, so its state can still be
    // shown.
    EXPECT_EQ(second[1].frames, 0u);
    EXPECT_EQ(second[1].ignoredFrames, 6u);

    DumpStats stats;
    stats.Frame(500'000us, Packet(4));
    // The second is taken once and its figures are shared by the three formats, since taking it
    // again would give an empty one.
    const FrameFigures figures = stats.TakeSecond(1'000'000us);
    const auto line = [&](DumpFormat format) {
        std::string out;
        StatsFormatter(format, true).Format(1'000'000us, figures, out, second);
        return out;
    };
    EXPECT_EQ(line(DumpFormat::Text),
              "1 frames/s  slots 4  start codes 00  receive errors 0  longest gap 500.0 ms\n"
              "  Console A  " +
                  cid +
                  "  priority 100  88 frames/s  sequence errors 2  preview packets 7  live\n"
                  "  192.168.1.9  0 frames/s  sequence errors 0  ignored frames 6  terminated\n");
    EXPECT_EQ(StatsFormatter(DumpFormat::Csv, true).Header(),
              "time,frames,slots_min,slots_max,start_codes,receive_errors,longest_gap_ms,"
              "source,id,priority,sequence_errors,state,preview_packets,ignored_frames\n");
    // All rows have the header's 14 columns. The first holds the totals with the seven sender
    // columns empty; a sender's row repeats the time, puts its own frames in the frames column and
    // leaves the next five empty.
    EXPECT_EQ(line(DumpFormat::Csv),
              "1.000000,1,4,4,0,0,500.0,,,,,,,\n"
              "1.000000,88,,,,,,Console A," +
                  cid +
                  ",100,2,live,7,0\n"
                  "1.000000,0,,,,,,,192.168.1.9,,0,terminated,0,6\n");
    EXPECT_EQ(line(DumpFormat::Json),
              "{\"time\":1.000000,\"frames\":1,\"slots_min\":4,\"slots_max\":4,\"start_codes\":[0],"
              "\"receive_errors\":0,\"longest_gap_ms\":500.0,\"sources\":["
              "{\"name\":\"Console A\",\"id\":\"" +
                  cid +
                  "\",\"priority\":100,\"frames\":88,"
                  "\"sequence_errors\":2,\"preview_packets\":7,\"ignored_frames\":0,\"state\":\"live\"},"
                  "{\"name\":\"\",\"id\":\"192.168.1.9\",\"priority\":null,\"frames\":0,"
                  "\"sequence_errors\":0,\"preview_packets\":0,\"ignored_frames\":6,\"state\":\"terminated\"}]}\n");
    // A network source before any sender: the list is there and empty.
    std::string none;
    StatsFormatter(DumpFormat::Json, true).Format(1'000'000us, figures, none, {});
    EXPECT_NE(none.find(",\"sources\":[]}"), std::string::npos) << none;
}

// A name from the network cannot break a json or csv line, nor act on a
// terminal.
TEST(DumpStats, SenderNamesAreQuotedWhereTheyCouldBreakALine)
{
    std::string json;
    AppendJsonOrigin({"A \"B\"\\C\n\x1b[2J", "id", 7}, json);
    EXPECT_EQ(json, "{\"name\":\"A \\\"B\\\"\\\\C\\u000a\\u001b[2J\",\"id\":\"id\",\"priority\":7}");
    std::string csv;
    // A comma or a quote puts the field in quotes, and quotes inside it are doubled. A plain name
    // such as Desk 1 is written as it is.
    AppendCsvField("Desk, \"main\"", csv);
    EXPECT_EQ(csv, "\"Desk, \"\"main\"\"\"");
    std::string plain;
    AppendCsvField("Desk 1", plain);
    EXPECT_EQ(plain, "Desk 1");
    std::string text;
    StatsFormatter(DumpFormat::Text, true).Format(1'000'000us, {}, text, {{{"Desk 1", "id", 1}, 0, 0, false, false}});
    EXPECT_NE(text.find("  Desk 1  id  priority 1"), std::string::npos) << text;
}

// How a frame line names its senders: json's member, and text's line of its
// own, written only when the senders change.
TEST(SenderText, FramesNameTheirSendersInJsonAndOnTextLinesOfTheirOwn)
{
    // The node has neither a name nor a priority, so text identifies it by its id alone, without
    // parentheses.
    const FrameOrigin a{"Desk A", "aaaa", 100}, b{"Desk B", "bbbb", 100}, node{"", "10.0.0.9 port 1", -1};
    const struct {
        const char* what;
        std::vector<FrameOrigin> senders;
        std::string json;
        std::string note; // after a note of sender `a`
    } cases[] = {
        {"none", {}, "", ""},
        {"one", {a}, R"("source":{"name":"Desk A","id":"aaaa","priority":100})", ""},
        {"merged",
         {a, b},
         R"("sources":[{"name":"Desk A","id":"aaaa","priority":100},{"name":"Desk B","id":"bbbb","priority":100}])",
         "# sources: Desk A (aaaa), Desk B (bbbb), priority 100\n"},
        {"an Art-Net node",
         {node},
         R"("source":{"name":"","id":"10.0.0.9 port 1","priority":null})",
         "# source: 10.0.0.9 port 1\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonSendersMember(c.senders), c.json) << c.what;
        SenderNote note;
        // Every row starts with a fresh note that has just named sender a, so the expected note of
        // the row with a alone is empty: nothing changed.
        EXPECT_EQ(note.Line(std::vector{a}), "# source: Desk A (aaaa), priority 100\n") << c.what;
        EXPECT_EQ(note.Line(c.senders), c.note) << c.what;
    }
    // Named again only once they change.
    SenderNote note;
    EXPECT_NE(note.Line(std::vector{a, b}), "");
    EXPECT_EQ(note.Line(std::vector{a, b}), "");
    // Frames without senders print nothing and do not count as a change: the same pair afterwards
    // stays silent. Otherwise such frames in between would have the same senders named over and
    // over.
    EXPECT_EQ(note.Line(std::vector<FrameOrigin>{}), "");
    EXPECT_EQ(note.Line(std::vector{a, b}), "");
    EXPECT_EQ(note.Line(std::vector{b}), "# source: Desk B (bbbb), priority 100\n");
}

// The summary's line of each sender: its counts over the run, the preview
// packets and ignored frames where there were any.
TEST(DumpStats, SummaryNamesEachSenderWithItsCounts)
{
    // Sequence errors are stated even at 0, but preview packets and ignored frames only when there
    // were some, and a count of 1 takes the singular. The last row leaves those two counts at
    // their defaults.
    const struct {
        SenderFigures sender;
        const char* line;
    } cases[] = {
        {{{"Desk A", "aaaa", 100}, 4400, 0, false, false, 12, 0},
         "sender Desk A (aaaa), priority 100: 4400 frames, 0 sequence errors, 12 preview packets, live"},
        {{{"", "10.0.0.9 port 1", -1}, 1, 1, true, false, 0, 1},
         "sender 10.0.0.9 port 1: 1 frame, 1 sequence error, 1 ignored frame, lost"},
        {{{"Desk B", "bbbb", 90}, 0, 0, false, true}, "sender Desk B (bbbb), priority 90: 0 frames, 0 sequence errors, terminated"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SenderSummaries({c.sender}), std::vector<std::string>{c.line});
    EXPECT_TRUE(SenderSummaries({}).empty());
}

TEST(DumpStats, RefusedDatagramsAreSummedByReason)
{
    EXPECT_EQ(RefusedSummary({}), "");
    EXPECT_EQ(RefusedSummary({{"too short", 0}}), "");
    // Reasons with a count of zero are left out, and the total is the sum of the rest: 3 + 1 = 4.
    // When nothing was refused the text is empty, even if reasons are listed.
    EXPECT_EQ(RefusedSummary({{"too short", 3}, {"wrong identifier", 0}, {"another universe", 1}}),
              "refused 4 datagrams: 3 too short, 1 another universe");
    EXPECT_EQ(RefusedSummary({{"wrong vector", 1}}), "refused 1 datagram: 1 wrong vector");
}

} // namespace
