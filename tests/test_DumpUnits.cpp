// lumivane-dump's pieces without an interface: the command line, the line
// formats, the figures and the line status.
#include "tools/dump/DumpOptions.h"
#include "tools/dump/DumpStats.h"
#include "tools/dump/FrameFormat.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(DumpOptions, GoodCommandLines)
{
    struct Case {
        std::vector<std::string> args;
        std::function<bool(const DumpOptions&)> holds;
    };
    const std::vector<Case> cases = {
        {{},
         [](const DumpOptions& o) {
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
    };
    for (const auto& c : cases) {
        DumpOptions options;
        std::string error;
        ASSERT_EQ(ParseDumpOptions(c.args, options, error), ParseResult::Run)
            << testing::PrintToString(c.args) << error;
        EXPECT_TRUE(c.holds(options)) << testing::PrintToString(c.args);
    }
}

TEST(DumpOptions, BadCommandLinesSayWhy)
{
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
    };
    for (const auto& args : bad) {
        DumpOptions options;
        std::string error;
        EXPECT_EQ(ParseDumpOptions(args, options, error), ParseResult::Bad) << testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
    }
    DumpOptions options;
    std::string error;
    EXPECT_EQ(ParseDumpOptions({"-n", "3", "--help"}, options, error), ParseResult::Help);
    EXPECT_EQ(ParseDumpOptions({"-v"}, options, error), ParseResult::Version);
}

// Three frames of 4 slots: the second changes channel 2, the third adds a slot.
struct Frames {
    std::vector<std::uint8_t> a{0x00, 0x10, 0x20, 0xFF};
    std::vector<std::uint8_t> b{0x00, 0x11, 0x20, 0xFF};
    std::vector<std::uint8_t> c{0x00, 0x11, 0x20, 0xFF, 0x07};
};

std::string FormatThree(const std::vector<std::string>& args)
{
    DumpOptions options;
    std::string error;
    EXPECT_EQ(ParseDumpOptions(args, options, error), ParseResult::Run);
    FrameFormatter f(options);
    Frames fr;
    std::string out = f.Header();
    f.Format(1'500'000us, {0, 0, fr.a}, out);
    f.Format(1'522'727us, {0, 0, fr.b}, out);
    f.Format(12'000'001us, {0x80, 0xCC, fr.c}, out);
    return out;
}

TEST(FrameFormat, LinesOfEachFormat)
{
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    const std::string csvColumns = [] {
        std::string s = "time,start_code,slots";
        for (int n = 1; n <= 512; ++n)
            s += ",ch" + std::to_string(n);
        return s;
    }();
    const std::string empty508(508, ',');
    const std::string empty507(507, ',');
    const std::vector<Case> cases = {
        {{},
         "1.500000 00 4 00 10 20 FF\n"
         "1.522727 00 4 00 11 20 FF\n"
         "12.000001 CC 5 00 11 20 FF 07\n"},
        {{"-c"},
         "1.500000 00 4 1=00 2=10 3=20 4=FF\n"
         "1.522727 00 4 2=11\n"
         "12.000001 CC 5 5=07\n"},
        {{"--channels", "2-3"},
         "1.500000 00 4 2=10 3=20\n"
         "1.522727 00 4 2=11 3=20\n"
         "12.000001 CC 5 2=11 3=20\n"},
        {{"-c", "--channels", "2-3"},
         "1.500000 00 4 2=10 3=20\n"
         "1.522727 00 4 2=11\n"
         "12.000001 CC 5\n"},
        {{"-f", "csv"},
         csvColumns +
             "\n"
             "1.500000,0,4,0,16,32,255" +
             empty508 +
             "\n"
             "1.522727,0,4,0,17,32,255" +
             empty508 +
             "\n"
             "12.000001,204,5,0,17,32,255,7" +
             empty507 + "\n"},
        {{"-f", "csv", "-c", "--channels", "2-5"},
         "time,start_code,slots,ch2,ch3,ch4,ch5\n"
         "1.500000,0,4,16,32,255,\n"
         "1.522727,0,4,17,,,\n"
         "12.000001,204,5,,,,7\n"},
        {{"-f", "json"},
         "{\"time\":1.500000,\"start_code\":0,\"slots\":4,\"values\":[0,16,32,255]}\n"
         "{\"time\":1.522727,\"start_code\":0,\"slots\":4,\"values\":[0,17,32,255]}\n"
         "{\"time\":12.000001,\"start_code\":204,\"slots\":5,\"values\":[0,17,32,255,7]}\n"},
        {{"-f", "json", "-c", "--channels", "2-9"},
         "{\"time\":1.500000,\"start_code\":0,\"slots\":4,\"first_channel\":2,\"values\":[16,32,255]}\n"
         "{\"time\":1.522727,\"start_code\":0,\"slots\":4,\"first_channel\":2,\"values\":[17,null,null]}\n"
         "{\"time\":12.000001,\"start_code\":204,\"slots\":5,\"first_channel\":2,\"values\":[null,null,null,7]}\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatThree(c.args), c.expected) << testing::PrintToString(c.args);
}

TEST(FrameFormat, EmptyFrameHasNoValues)
{
    DumpOptions text;
    FrameFormatter f(text);
    std::string out;
    f.Format(0us, {0, 0, {}}, out);
    EXPECT_EQ(out, "0.000000 00 0\n");
    DumpOptions json;
    json.format = DumpFormat::Json;
    FrameFormatter j(json);
    out.clear();
    j.Format(0us, {0, 0, {}}, out);
    EXPECT_EQ(out, "{\"time\":0.000000,\"start_code\":0,\"slots\":0,\"values\":[]}\n");
}

TEST(DumpStats, SecondLinesAndSummary)
{
    DumpStats stats;
    EXPECT_EQ(stats.TakeSecondLine(), "0 frames/s  slots -  start codes -  receive errors 0  longest gap 0.0 ms");
    stats.Frame(100'000us, 24, 0x00, 0);
    stats.Frame(122'500us, 512, 0xCC, 0x02);
    stats.Frame(150'000us, 512, 0x00, 0);
    EXPECT_EQ(stats.TakeSecondLine(),
              "3 frames/s  slots 24-512  start codes 00 CC  receive errors 1  longest gap 27.5 ms");
    stats.Frame(1'150'000us, 512, 0x00, 0);
    EXPECT_EQ(stats.TakeSecondLine(), "1 frames/s  slots 512  start codes 00  receive errors 0  longest gap 1000.0 ms");
    EXPECT_EQ(stats.Summary(2'000'000us), "4 frames in 2.0 s, 2.0 frames/s, longest gap 1000.0 ms, 1 receive errors");
}

TEST(LineWatch, WarnsOnceASecondAndSaysWhenFramesComeBack)
{
    LineWatch watch(0us);
    EXPECT_FALSE(watch.Check(999'999us));
    EXPECT_EQ(watch.Check(1'000'000us), "no DMX for 1.0 s");
    EXPECT_FALSE(watch.Check(1'900'000us));
    EXPECT_EQ(watch.Check(2'050'000us), "no DMX for 2.0 s");
    EXPECT_EQ(watch.Frame(2'460'000us), "DMX back after 2.5 s");
    EXPECT_FALSE(watch.Frame(2'480'000us)); // no warning since: nothing to say
    EXPECT_FALSE(watch.Check(3'470'000us));
    EXPECT_EQ(watch.Check(3'480'000us), "no DMX for 1.0 s");
}

} // namespace
