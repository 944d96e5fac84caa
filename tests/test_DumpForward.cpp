// lumivane-dump as a bridge, whole: the emulator tool plays the line on a
// pseudo-terminal and what the dump forwards is caught on loopback by sockets
// of the test (read with our decoders) and by the npm package sacn, a
// receiver nobody here wrote. Multicast, broadcast and unreachable targets
// only inside a network namespace of the test's own.
#include "e2e/EmulatorProcess.h"
#include "net/ArtNetPacket.h"
#include "net/Cid.h"
#include "net/SacnPacket.h"
#include "net/UdpOutput.h"
#include "source/NetworkSource.h"
#include "os/UdpSocket.h"
#include "settings/Settings.h"
#include "support/DumpProgram.h"
#include "support/DumpRun.h"
#include "support/PrivateNetwork.h"
#include "support/SmallPipe.h"
#include "support/UdpCatcher.h"
#include "tools/dump/DumpBridge.h"
#include "tools/dump/ForwardCid.h"
#include "base/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The frame lines of the dump's text: a network universe's output also has
// lines of its own naming the senders ("# source: ...").
std::vector<std::string> FrameLinesOf(const std::string& out)
{
    std::vector<std::string> frames;
    for (auto& line : LinesOf(out))
        if (!line.starts_with('#'))
            frames.push_back(std::move(line));
    return frames;
}

// The frames' values as the dump's text lines show them.
std::vector<Bytes> ValuesOfLines(const std::string& out)
{
    std::vector<Bytes> frames;
    for (const auto& line : LinesOf(out)) {
        const auto w = Words(line);
        Bytes values;
        for (std::size_t i = 3; i < w.size(); ++i)
            values.push_back(static_cast<std::uint8_t>(std::stoi(w[i], nullptr, 16)));
        frames.push_back(values);
    }
    return frames;
}

// The CID the dump run in this process keeps in its settings file.
std::string KeptCidText()
{
    return TIniFile(SettingsFileName("Lumivane-Dump")).ReadString(NetworkSection, CidKey, "");
}

// The stream of frames `frames` carried, then its three terminating packets.
void ExpectFramesThenTerminated(const std::vector<net::SacnData>& packets, const std::vector<Bytes>& frames)
{
    ASSERT_EQ(packets.size(), frames.size() + 3);
    for (std::size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].sequence, static_cast<std::uint8_t>(packets[0].sequence + i)) << "packet " << i;
        EXPECT_EQ(packets[i].terminated, i >= frames.size()) << "packet " << i;
        EXPECT_EQ(packets[i].slots, frames[std::min(i, frames.size() - 1)]) << "packet " << i;
    }
}

// The emulated line of `slots` slots at 10 frames a second, far below the
// bridge's cap, for the tests that ask for every frame it shows to go out:
// only a read held up long enough to take three frames at once could merge
// two of them, as the cap merges frames that come faster than it.
std::vector<std::string> SlowLine(int slots)
{
    return {"--slots", std::to_string(slots), "--rate", "10"};
}

TEST(DumpForward, EveryFrameGoesOutAsTheDumpShowsItThenThreeTerminatingPackets)
{
    EmulatorProcess tool(SlowLine(24));
    ASSERT_FALSE(tool.Path().empty()) << tool.Error();
    struct Case {
        std::vector<std::string> identity;
        std::string name;
        int priority;
    };
    const Case cases[] = {
        {{}, DefaultSourceName(), 100},
        {{"--source-name", "Stage left", "--priority", "150"}, "Stage left", 150},
    };
    std::string cid;
    for (const Case& c : cases) {
        Catcher sacn, art;
        std::vector<std::string> args{"-d",        tool.Path(),
                                      "-n",        "10",
                                      "--forward", "sacn:7@127.0.0.1:" + sacn.Port(),
                                      "--forward", "artnet:0.1.2@127.0.0.1:" + art.Port()};
        args.insert(args.end(), c.identity.begin(), c.identity.end());
        const auto r = RunDumpHere(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("cannot send"), std::string::npos) << r.err;
        const auto frames = ValuesOfLines(r.out);
        ASSERT_EQ(frames.size(), 10u);

        const auto packets = Sacn(sacn.Drain());
        ExpectFramesThenTerminated(packets, frames);
        EXPECT_EQ(packets.at(0).sequence, 0) << "a new stream starts at 0";
        for (const auto& p : packets) {
            EXPECT_EQ(p.universe, 7);
            EXPECT_EQ(p.sourceName, c.name);
            EXPECT_EQ(p.priority, c.priority);
            EXPECT_EQ(net::CidText(p.cid), KeptCidText()) << "the CID kept in the settings file";
        }
        // The same CID in the next run.
        if (!cid.empty()) {
            EXPECT_EQ(net::CidText(packets.at(0).cid), cid);
        }
        cid = net::CidText(packets.at(0).cid);

        const auto artDmx = art.Drain();
        ASSERT_EQ(artDmx.size(), frames.size()) << "ArtDmx has no keep-alive and no termination";
        for (std::size_t i = 0; i < artDmx.size(); ++i) {
            const auto decoded = net::DecodeArtDmx(artDmx[i]);
            ASSERT_TRUE(decoded.packet) << i;
            EXPECT_EQ(decoded.packet->sequence, i + 1);
            EXPECT_EQ(decoded.packet->physical, 0);
            EXPECT_EQ(decoded.packet->portAddress, 0x12);
            EXPECT_EQ(decoded.packet->slots, frames[i]);
        }
    }
}

std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("lumivane-forward-" + std::to_string(getpid()) + "-" + name))
        .string();
}

TEST(DumpForward, OtherStartCodesAndReceiveErrorsAreNotForwarded)
{
    const std::string recording = TempPath("codes.txt");
    std::ofstream(recording) << "0.000000 00 4 01 02 03 04\n"
                                "0.030000 CC 4 AA BB CC DD\n"
                                "0.060000 00 4 status=02 05 06 07 08\n"
                                "0.090000 00 4 09 0A 0B 0C\n";
    EmulatorProcess tool({"--replay", recording});
    Catcher sacn;
    const auto r = RunDumpHere({"-d", tool.Path(), "-n", "4", "--forward", "sacn:1@127.0.0.1:" + sacn.Port()});
    std::filesystem::remove(recording);
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectFramesThenTerminated(Sacn(sacn.Drain()), {{1, 2, 3, 4}, {9, 10, 11, 12}});
}

TEST(DumpForward, WhileTheLineIsStillTheLastFrameAgainThenTerminatedWhenItIsGone)
{
    const std::string recording = TempPath("still.txt");
    std::ofstream(recording) << "0.000000 00 2 10 20\n0.030000 00 2 11 21\n";
    EmulatorProcess tool({"--replay", recording});
    Catcher sacn;
    // The line stops after two frames; the dump runs on for 4 s.
    const auto r = RunDumpHere({"-d", tool.Path(), "-t", "4", "--forward", "sacn:1@127.0.0.1:" + sacn.Port()});
    std::filesystem::remove(recording);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto packets = Sacn(sacn.Drain());
    // Two frames, the last one again about once a second (at 1 s and 2 s),
    // then three terminating packets at 2.5 s, and nothing at the end.
    ASSERT_EQ(packets.size(), 2u + 2u + 3u);
    const Bytes first{0x10, 0x20};
    const Bytes last{0x11, 0x21};
    for (std::size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].sequence, i) << i;
        EXPECT_EQ(packets[i].terminated, i >= 4) << i;
        EXPECT_EQ(packets[i].slots, i == 0 ? first : last) << i;
    }
}

// At two frames a second, a frame 10 ms after the first is held until it is
// due at 250 ms, and goes out then, even though the line brings nothing for
// a read to return with; the frame at 290 ms, over the cap again, goes out
// when due in turn. Had the held frame waited for a read to end (every
// 100 ms), the frame at 290 ms would have come first and replaced it.
TEST(DumpForward, AFrameHeldByTheCapGoesOutWhenDueNotWhenAReadEnds)
{
    const std::string recording = TempPath("held.txt");
    std::ofstream(recording) << "0.000000 00 2 01 01\n0.010000 00 2 02 02\n0.290000 00 2 03 03\n";
    EmulatorProcess tool({"--replay", recording});
    Catcher sacn;
    const auto r = RunDumpHere(
        {"-d", tool.Path(), "-t", "1.2", "--max-rate", "2", "--forward", "sacn:1@127.0.0.1:" + sacn.Port()});
    std::filesystem::remove(recording);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(LinesOf(r.out).size(), 3u) << r.out;
    ExpectFramesThenTerminated(Sacn(sacn.Drain()), {{1, 1}, {2, 2}, {3, 3}});
}

TEST(DumpForward, AStopRequestSendsTheTerminatingPackets)
{
    EmulatorProcess tool({"--slots", "8"});
    Catcher sacn;
    DumpProgram dump({"-d", tool.Path(), "--forward", "sacn:3@127.0.0.1:" + sacn.Port()});
    Bytes first;
    ASSERT_TRUE(sacn.WaitForOne(first, 10s)) << dump.Err();
    dump.Signal(SIGINT);
    EXPECT_EQ(dump.Wait(10s), 0) << dump.Err();
    auto packets = Sacn(sacn.Drain());
    ASSERT_GE(packets.size(), 3u);
    for (std::size_t i = packets.size() - 3; i < packets.size(); ++i)
        EXPECT_TRUE(packets[i].terminated) << i;
    packets.resize(packets.size() - 3);
    for (const auto& p : packets)
        EXPECT_FALSE(p.terminated);
}

// More frames than a small pipe and the output's hand-over hold, one every
// 2 ms, recorded into `recording`; their values.
std::vector<Bytes> RecordManyFrames(const std::string& recording)
{
    constexpr int Frames = 1200;
    std::vector<Bytes> frames;
    std::ofstream out(recording);
    for (int f = 0; f < Frames; ++f) {
        Bytes slots;
        char text[32];
        std::snprintf(text, sizeof text, "%d.%06d 00 24", f / 500, f % 500 * 2000);
        out << text;
        for (int n = 0; n < 24; ++n) {
            slots.push_back(static_cast<std::uint8_t>(f + n));
            std::snprintf(text, sizeof text, " %02X", slots.back());
            out << text;
        }
        out << "\n";
        frames.push_back(slots);
    }
    return frames;
}

// `lumivane-dump --forward ... | less` with the pager paused: the output never
// holds up the bridge. The frames go out in order to the last, and the
// keep-alive once the line is still; the lines the output did not take are
// counted in the summary. (Before, the bridge stopped with the output, after
// a few dozen packets.)
TEST(DumpForward, TheBridgeGoesOnWhileNobodyReadsTheOutput)
{
    const std::string recording = TempPath("unread.txt");
    const auto frames = RecordManyFrames(recording);
    EmulatorProcess tool({"--replay", recording});
    ASSERT_FALSE(tool.Path().empty()) << tool.Error();
    Catcher sacn;
    SmallPipe output;
    // Frames come every 2 ms: a cap above that rate lets them out. Where a
    // loaded machine reads three or more at once, the cap lets out the first
    // and the newest, so not every frame is asked for: at least half, where a
    // bridge held up by its output sent a few dozen and stopped.
    DumpProgram dump({"-d", tool.Path(), "--forward", "sacn:4@127.0.0.1:" + sacn.Port(), "--max-rate", "1000"},
                     output.write, output.read);
    output.CloseWrite();
    // The frames, until the last one and then the last one again while the
    // line is still.
    std::vector<net::SacnData> packets;
    Bytes datagram;
    const auto lastAgain = [&] {
        return packets.size() >= 2 && packets.back().slots == frames.back() &&
            packets[packets.size() - 2].slots == frames.back();
    };
    while (!lastAgain() && sacn.WaitForOne(datagram, 10s)) {
        const auto decoded = net::DecodeSacnData(datagram);
        ASSERT_TRUE(decoded.packet);
        packets.push_back(*decoded.packet);
    }
    std::filesystem::remove(recording);
    ASSERT_TRUE(lastAgain()) << packets.size() << " packets; " << dump.Err();
    std::size_t next = 0; // the first frame a packet may carry
    for (std::size_t i = 0; i + 1 < packets.size(); ++i) {
        const auto frame = std::find(frames.begin() + static_cast<std::ptrdiff_t>(next), frames.end(),
                                     packets[i].slots);
        ASSERT_NE(frame, frames.end()) << "packet " << i << " carries a frame out of order";
        next = static_cast<std::size_t>(frame - frames.begin()) + 1;
        EXPECT_FALSE(packets[i].terminated) << "packet " << i;
    }
    EXPECT_GE(packets.size() - 1, frames.size() / 2) << "the frames went on going out";

    dump.Signal(SIGINT);
    EXPECT_EQ(dump.Wait(10s), 0) << dump.Err();
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(output.read, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    const auto written = ValuesOfLines(text);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.front(), frames.front()) << "the lines the output took are the first ones";
    std::smatch notWritten;
    const std::string err = dump.Err();
    ASSERT_TRUE(std::regex_search(err, notWritten,
                                  std::regex("lumivane-dump: ([0-9]+) lines not written: the output did not take them\n")))
        << err;
    EXPECT_EQ(written.size() + std::stoul(notWritten[1].str()), frames.size()) << err;
    EXPECT_EQ(err.find("cannot write"), std::string::npos) << err;
}

// An output file that takes its lines slowly: a named pipe of the smallest
// size that nobody reads for a while, opened for reading before the dump
// opens it.
struct SlowFile {
    std::string path = TempPath("fifo");
    int reader = -1;
    SlowFile()
    {
        if (mkfifo(path.c_str(), 0600) == 0)
            reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (reader >= 0)
            fcntl(reader, F_SETPIPE_SZ, SmallPipe::Size);
    }
    ~SlowFile()
    {
        if (reader >= 0)
            close(reader);
        std::filesystem::remove(path);
    }
    SlowFile(const SlowFile&) = delete;
    SlowFile& operator=(const SlowFile&) = delete;
    std::string ReadAll()
    {
        fcntl(reader, F_SETFL, 0);
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }
};

// The dump with -o `file` forwarding the recorded frames, once the bridge has
// fallen still: the file's lines fill the pipe and the hand-over, and the run
// waits for the file. The count of packets sent by then.
std::size_t HeldByTheFile(Catcher& sacn, DumpProgram& dump)
{
    Bytes first;
    EXPECT_TRUE(sacn.WaitForOne(first, 10s)) << dump.Err();
    return 1 + sacn.Drain(1s).size();
}

// An output file holds the run up rather than lose a line.
TEST(DumpForward, AnOutputFileGetsEveryLineThoughItHoldsTheBridgeUp)
{
    const std::string recording = TempPath("file.txt");
    const auto frames = RecordManyFrames(recording);
    SlowFile file;
    ASSERT_GE(file.reader, 0);
    EmulatorProcess tool({"--replay", recording});
    Catcher sacn;
    DumpProgram dump({"-d", tool.Path(), "-n", std::to_string(frames.size()), "-o", file.path, "--forward",
                      "sacn:5@127.0.0.1:" + sacn.Port()});
    EXPECT_LT(HeldByTheFile(sacn, dump), frames.size());
    const std::string text = file.ReadAll();
    std::filesystem::remove(recording);
    EXPECT_EQ(dump.Wait(10s), 0) << dump.Err();
    const auto lines = ValuesOfLines(text);
    ASSERT_EQ(lines.size(), frames.size()) << dump.Err();
    EXPECT_TRUE(lines == frames) << "every line in its order";
    EXPECT_EQ(dump.Err().find("not written"), std::string::npos) << dump.Err();
}

// Ctrl+C still ends a run that waits for its output file.
TEST(DumpForward, AStopRequestEndsARunThatWaitsForItsOutputFile)
{
    const std::string recording = TempPath("stop.txt");
    const auto frames = RecordManyFrames(recording);
    SlowFile file;
    ASSERT_GE(file.reader, 0);
    EmulatorProcess tool({"--replay", recording});
    Catcher sacn;
    DumpProgram dump({"-d", tool.Path(), "-o", file.path, "--forward", "sacn:6@127.0.0.1:" + sacn.Port()});
    EXPECT_LT(HeldByTheFile(sacn, dump), frames.size());
    dump.Signal(SIGINT);
    const int status = dump.Wait(10s);
    std::filesystem::remove(recording);
    EXPECT_EQ(status, 0) << dump.Err();
    EXPECT_TRUE(std::regex_search(dump.Err(), std::regex(" frames? in "))) << "the summary: " << dump.Err();
    EXPECT_EQ(dump.Err().find("cannot write"), std::string::npos) << dump.Err();
    auto packets = Sacn(sacn.Drain());
    ASSERT_GE(packets.size(), 3u) << "the stream ends with three terminating packets";
    EXPECT_TRUE(packets.back().terminated);
}

// The npm package sacn, where scripts/test installed it (LUMIVANE_PEERS);
// an empty text (a skip) where it is missing, unless LUMIVANE_REQUIRE_PEERS=1.
bool PeerInstalled()
{
    const char* peers = std::getenv("LUMIVANE_PEERS");
    return peers && std::filesystem::exists(std::filesystem::path(peers) / "node_modules" / "sacn" / "package.json") &&
        std::system("node --version >/dev/null 2>&1") == 0;
}

bool PeersRequired()
{
    const char* required = std::getenv("LUMIVANE_REQUIRE_PEERS");
    return required && std::string(required) == "1";
}

// A field of one of the peer's JSON lines.
std::string Field(const std::string& line, const std::string& name)
{
    std::smatch m;
    const std::regex field("\"" + name + "\":(\"[^\"]*\"|\\[[^\\]]*\\]|[^,}]*)");
    return std::regex_search(line, m, field) ? m[1].str() : "";
}

TEST(DumpForward, TheNpmSacnReceiverGetsWhatTheDumpSends)
{
    if (!PeerInstalled()) {
        if (PeersRequired())
            FAIL() << "the npm package sacn is not installed (LUMIVANE_PEERS)";
        GTEST_SKIP() << "the npm package sacn is not installed (LUMIVANE_PEERS)";
    }
    // A free port for the peer: one the system picked, given back.
    std::string port;
    {
        Catcher probe;
        port = probe.Port();
    }
    const std::string command = "node " LUMIVANE_SACN_PEER " receive " + port + " 9 13 20";
    std::FILE* peer = popen(command.c_str(), "r");
    ASSERT_NE(peer, nullptr);
    char buffer[8192];
    ASSERT_NE(std::fgets(buffer, sizeof buffer, peer), nullptr);
    ASSERT_EQ(std::string(buffer), "{\"listening\":true}\n");

    EmulatorProcess tool(SlowLine(16));
    const auto r = RunDumpHere({"-d", tool.Path(), "-n", "10", "--forward", "sacn:9@127.0.0.1:" + port, "--source-name",
                                "Lumivane peer test", "--priority", "77"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto frames = ValuesOfLines(r.out);

    std::vector<std::string> lines;
    while (std::fgets(buffer, sizeof buffer, peer))
        lines.emplace_back(buffer);
    EXPECT_EQ(pclose(peer), 0) << "the peer did not get all 13 packets";
    ASSERT_EQ(lines.size(), 13u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        ASSERT_EQ(Field(line, "error"), "") << line;
        EXPECT_EQ(Field(line, "universe"), "9") << line;
        EXPECT_EQ(Field(line, "sourceName"), "\"Lumivane peer test\"") << line;
        EXPECT_EQ(Field(line, "priority"), "77") << line;
        EXPECT_EQ(Field(line, "sequence"), std::to_string(i)) << line;
        EXPECT_EQ(Field(line, "terminated"), i >= 10 ? "true" : "false") << line;
        EXPECT_EQ(Field(line, "cid"), [] {
            std::string hex = KeptCidText();
            std::erase(hex, '-');
            return "\"" + hex + "\"";
        }()) << line;
        std::string values = "[";
        for (const std::uint8_t v : frames[std::min<std::size_t>(i, 9)])
            values += (values.size() > 1 ? "," : "") + std::to_string(v);
        EXPECT_EQ(Field(line, "values"), values + "]") << line;
    }
}

void ExpectPassedOrSkip(const PrivateNetworkRun& run)
{
    if (run.outcome == PrivateNetworkOutcome::Unavailable)
        GTEST_SKIP() << run.reason;
    EXPECT_EQ(run.outcome, PrivateNetworkOutcome::Passed) << run.reason;
}

TEST(DumpForwardInPrivateNetwork, WithoutHostSacnGoesToTheUniversesGroupOnTheInterfaceOfIface)
{
    ExpectPassedOrSkip(RunInPrivateNetwork([] {
        Catcher group(UdpAddress::AnyV4(net::SacnPort));
        ASSERT_TRUE(group.Socket().JoinGroup(UdpAddress::V4(239, 255, 1, 44), Loopback)) << group.Socket().Error();
        EmulatorProcess tool(SlowLine(24));
        const auto r = RunDumpHere({"-d", tool.Path(), "-n", "5", "--forward", "sacn:300", "--iface", "127.0.0.1"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto packets = Sacn(group.Drain());
        ExpectFramesThenTerminated(packets, ValuesOfLines(r.out));
        for (const auto& p : packets)
            EXPECT_EQ(p.universe, 300);
    }));
}

TEST(DumpForwardInPrivateNetwork, WithoutHostArtNetGoesToTheBroadcastAddressOfIface)
{
    ExpectPassedOrSkip(RunInPrivateNetwork([] {
        if (!AddBroadcastInterface("lvbr0", "10.77.0.1", "255.255.255.0", "10.77.0.255"))
            GTEST_SKIP() << "no interface that broadcasts can be made here";
        Catcher broadcast(UdpAddress::AnyV4(net::ArtNetPort));
        EmulatorProcess tool(SlowLine(24));
        const auto r = RunDumpHere({"-d", tool.Path(), "-n", "5", "--forward", "artnet:1", "--iface", "10.77.0.1"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto frames = ValuesOfLines(r.out);
        const auto got = broadcast.Drain();
        ASSERT_EQ(got.size(), frames.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            const auto decoded = net::DecodeArtDmx(got[i]);
            ASSERT_TRUE(decoded.packet);
            EXPECT_EQ(decoded.packet->slots, frames[i]);
        }
    }));
}

TEST(DumpForwardInPrivateNetwork, ATargetThatCannotBeReachedIsSaidOnceAndTheOthersGoOn)
{
    ExpectPassedOrSkip(RunInPrivateNetwork([] {
        // The namespace has no route but loopback's: 10.1.2.3 is unreachable.
        Catcher sacn;
        EmulatorProcess tool(SlowLine(8));
        const auto r = RunDumpHere({"-d", tool.Path(), "-n", "10", "--forward", "sacn:1@10.1.2.3", "--forward",
                                    "sacn:2@127.0.0.1:" + sacn.Port()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(LinesOf(r.out).size(), 10u);
        const std::regex once("cannot send sacn:1 to 10\\.1\\.2\\.3:5568: .*\\(said once");
        EXPECT_EQ(std::distance(std::sregex_iterator(r.err.begin(), r.err.end(), once), std::sregex_iterator()), 1)
            << r.err;
        EXPECT_NE(r.err.find("13 of 26 datagrams could not be sent"), std::string::npos) << r.err;
        ExpectFramesThenTerminated(Sacn(sacn.Drain()), ValuesOfLines(r.out));
    }));
}

TEST(DumpForward, AnIfaceThatNoInterfaceHasEndsTheRunBeforeTheLineIsOpened)
{
    EmulatorProcess tool({"--echo-requests", "--slots", "8"});
    const auto r = RunDumpHere({"-d", tool.Path(), "-n", "1", "--forward", "sacn:1", "--iface", "192.0.2.1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--iface 192.0.2.1: no network interface of this machine has that address"), std::string::npos)
        << r.err;
    EXPECT_TRUE(tool.Lines().empty()) << "the interface was asked for nothing";
}


// A socket of the test that sends every datagram it gets on to `to`, as a
// loop in the network (or a device that reflects) would: the same bytes, from
// another address and port.
class Mirror {
public:
    explicit Mirror(const UdpAddress& to) : FTo(to)
    {
        EXPECT_TRUE(FSocket.Open(Loopback)) << FSocket.Error();
        FThread = std::thread([this] {
            Bytes buffer(2048);
            while (!FStop) {
                const UdpReceived r = FSocket.Receive(buffer, 20ms);
                if (r.status != UdpReceiveStatus::Datagram)
                    continue;
                const Bytes datagram(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(r.size));
                FSocket.SendTo(datagram, FTo);
                const std::lock_guard lock(FMutex);
                FGot.push_back(datagram);
            }
        });
    }
    ~Mirror() { Stop(); }
    void Stop()
    {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
    }
    std::string Port() const { return std::to_string(FSocket.LocalAddress().port); }
    std::vector<Bytes> Got()
    {
        const std::lock_guard lock(FMutex);
        return FGot;
    }

private:
    UdpSocket FSocket;
    UdpAddress FTo;
    std::atomic<bool> FStop{false};
    std::mutex FMutex;
    std::vector<Bytes> FGot;
    std::thread FThread;
};

// One datagram from a socket of the test to 127.0.0.1:`port`, once `after`
// has passed (the dump listens by then).
std::thread InjectLater(Bytes datagram, std::uint16_t port, std::chrono::milliseconds after = 300ms)
{
    return std::thread([datagram = std::move(datagram), port, after] {
        std::this_thread::sleep_for(after);
        UdpSocket injector;
        EXPECT_TRUE(injector.Open(Loopback)) << injector.Error();
        EXPECT_TRUE(injector.SendTo(datagram, UdpAddress::V4(127, 0, 0, 1, port))) << injector.Error();
    });
}

Bytes DeskSacn(std::uint16_t universe)
{
    net::SacnData p;
    p.cid = *net::ParseCid("10111213-1415-1617-1819-1a1b1c1d1e1f");
    p.sourceName = "Desk";
    p.universe = universe;
    p.slots = {1, 2, 3};
    return net::EncodeSacnData(p);
}

Bytes DeskArtDmx(std::uint16_t portAddress)
{
    net::ArtDmxData p;
    p.sequence = 0; // without sequencing: the bridge's sequence from the same host follows it
    p.portAddress = portAddress;
    p.slots = {1, 2, 3, 4};
    return net::EncodeArtDmx(p);
}

// A network source told what the bridge sends leaves it out and counts it
// as "own packets": datagrams from the bridge's sockets (Art-Net and sACN
// alike) and sACN with its CID on a universe it sends (7 here), from
// anywhere; the rest is read.
TEST(DumpForwardInPrivateNetwork, TheSourceLeavesOutWhatTheBridgeSent)
{
    ExpectPassedOrSkip(RunInPrivateNetwork([] {
        const net::Cid bridgeCid = *net::ParseCid("20212223-2425-2627-2829-2a2b2c2d2e2f");
        const auto sacn = [](const net::Cid& cid, std::uint16_t universe = 7) {
            net::SacnData p;
            p.cid = cid;
            p.universe = universe;
            p.slots = {9};
            return net::EncodeSacnData(p);
        };
        const Bytes deskCid = DeskSacn(7);
        struct Case {
            const char* what;
            const char* device;
            Bytes datagram;
            bool fromBridge; // through the bridge's sockets, or the test's
            bool read;
        };
        const Case cases[] = {
            {"ArtDmx from the bridge", "artnet:1@127.0.0.1:6100", DeskArtDmx(1), true, false},
            {"ArtDmx from another sender", "artnet:1@127.0.0.1:6100", DeskArtDmx(1), false, true},
            {"sACN from the bridge", "sacn:7@127.0.0.1:6100", sacn(bridgeCid), true, false},
            {"sACN of another CID from the bridge's socket", "sacn:7@127.0.0.1:6100", deskCid, true, false},
            {"sACN with the bridge's CID from elsewhere", "sacn:7@127.0.0.1:6100", sacn(bridgeCid), false, false},
            {"sACN of another sender", "sacn:7@127.0.0.1:6100", deskCid, false, true},
            // Another dump of the machine, sending a universe this bridge does not.
            {"sACN with the bridge's CID on another universe", "sacn:8@127.0.0.1:6100", sacn(bridgeCid, 8), false,
             true},
        };
        const UdpAddress to = UdpAddress::V4(127, 0, 0, 1, 6100);
        for (const Case& c : cases) {
            net::UdpOutput bridge;
            std::string error;
            ASSERT_TRUE(bridge.Open({to}, std::nullopt, error)) << error;
            NetworkSource source(c.device);
            source.LeaveOut({bridgeCid, {7}, bridge.SendingFrom()});
            ASSERT_EQ(source.Start(error), FrameSource::StartResult::Started) << error;
            if (c.fromBridge) {
                ASSERT_TRUE(bridge.Send(to, c.datagram, error)) << error;
            } else {
                UdpSocket other;
                ASSERT_TRUE(other.Open(Loopback)) << other.Error();
                ASSERT_TRUE(other.SendTo(c.datagram, to)) << other.Error();
            }
            int frames = 0;
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(source.Read([&](const DmxFrame&) { ++frames; }, 100ms));
            EXPECT_EQ(frames, c.read ? 1 : 0) << c.what;
            const auto refused = source.Refused();
            const bool own = refused.size() == 1 && refused[0].reason == "own packets" && refused[0].count == 1;
            EXPECT_EQ(own, !c.read) << c.what;
        }
    }));
}

// Targets the universe read with -d would receive (the bridge would send
// what it reads back to itself, again and again), and targets named twice:
// refused with exit 2 and a message naming both, before anything is opened.
// Targets only next to it go.
TEST(DumpForwardInPrivateNetwork, ATargetTheUniverseReadReceivesOrOneNamedTwiceIsRefused)
{
    ExpectPassedOrSkip(RunInPrivateNetwork([] {
        const bool broadcasts = AddBroadcastInterface("lvbr0", "10.77.0.1", "255.255.255.0", "10.77.0.255");
        struct Case {
            std::vector<std::string> args;
            const char* said; // empty: the run goes
            bool needsBroadcast = false;
        };
        const char* const readBack = "is received by -d ";
        const Case cases[] = {
            // Unicast to the address read on, in either family; the any-address stays on the machine.
            {{"-d", "sacn:7@127.0.0.1:6100", "--forward", "sacn:7@127.0.0.1:6100"}, "sacn:7 to 127.0.0.1:6100"},
            {{"-d", "sacn:7@[::1]:6100", "--forward", "sacn:7@[::1]:6100"}, "sacn:7 to [::1]:6100"},
            {{"-d", "sacn:7@127.0.0.1:6100", "--forward", "sacn:7@0.0.0.0:6100"}, readBack},
            {{"-d", "artnet:1@127.0.0.1:6100", "--forward", "artnet:0.0.1@127.0.0.1:6100"}, readBack},
            // Read on every address: any of the machine's, and the whole loopback net.
            {{"-d", "sacn:7:6100", "--forward", "sacn:7@127.0.0.1:6100"}, readBack},
            {{"-d", "sacn:7@0.0.0.0:6100", "--forward", "sacn:7@127.0.0.1:6100"}, readBack},
            {{"-d", "artnet:1", "--forward", "artnet:1@127.0.0.2"}, readBack},
            {{"-d", "artnet:1", "--forward", "artnet:1@10.77.0.1"}, readBack, true},
            // The group the receiver joins, named or not.
            {{"-d", "sacn:7", "--forward", "sacn:7", "--iface", "127.0.0.1"}, "sacn:7 to 239.255.0.7:5568"},
            {{"-d", "sacn:7", "--forward", "sacn:7@239.255.0.7"}, readBack},
            {{"-d", "sacn:7@127.0.0.1", "--forward", "sacn:7"}, readBack},
            // The broadcast address of the interface read on, or of any for the any-address.
            {{"-d", "artnet:1@10.77.0.1", "--forward", "artnet:1", "--iface", "10.77.0.1"},
             "artnet:1 to 10.77.0.255:6454",
             true},
            {{"-d", "artnet:1", "--forward", "artnet:1@10.77.0.255"}, readBack, true},
            // Named twice, the same way or another.
            {{"-d", "virtual", "--forward", "sacn:7@127.0.0.1:6100", "--forward", "sacn:7@127.0.0.1:6100"},
             "--forward sacn:7 to 127.0.0.1:6100 is named twice"},
            {{"-d", "virtual", "--forward", "sacn:9", "--forward", "sacn:9@239.255.0.9:5568"}, "named twice"},
            {{"-d", "virtual", "--forward", "artnet:1@127.0.0.1", "--forward", "artnet:0.0.1@127.0.0.1:6454"},
             "named twice"},
            // Another universe, port, protocol or address: nothing comes back.
            {{"-d", "sacn:7@127.0.0.1:6100", "--forward", "sacn:8@127.0.0.1:6100"}, ""},
            {{"-d", "sacn:7@127.0.0.1:6100", "--forward", "sacn:7@127.0.0.1:6101"}, ""},
            {{"-d", "sacn:7@127.0.0.1:6100", "--forward", "artnet:7@127.0.0.1:6100"}, ""},
            {{"-d", "sacn:7@127.0.0.1:6100", "--forward", "sacn:7@127.0.0.2:6100"}, ""},
            {{"-d", "artnet:1@127.0.0.1", "--forward", "artnet:1@10.77.0.255"}, "", true},
        };
        for (const Case& c : cases) {
            if (c.needsBroadcast && !broadcasts)
                continue;
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"-t", "0.2"});
            const auto r = RunDumpHere(args);
            const std::string what = testing::PrintToString(c.args);
            if (*c.said == '\0') {
                EXPECT_EQ(r.status, 0) << what << r.err;
                continue;
            }
            EXPECT_EQ(r.status, 2) << what << r.err;
            EXPECT_NE(r.err.find(c.said), std::string::npos) << what << r.err;
            EXPECT_NE(r.err.find("--forward "), std::string::npos) << what << r.err;
            if (c.args[1] != "virtual") {
                EXPECT_NE(r.err.find("-d " + c.args[1]), std::string::npos) << what << r.err;
            }
            EXPECT_EQ(r.out, "") << what << ": nothing was read";
        }
    }));
}

// What the bridge sent comes back to the universe it reads through a loop in
// the network: its sACN by its CID, whatever address it comes from, is left
// out and counted, so one packet in gives one packet out.
TEST(DumpForwardInPrivateNetwork, OnePacketInGivesOnePacketOutWhenTheNetworkLoopsItBack)
{
    ExpectPassedOrSkip(RunInPrivateNetwork([] {
        Mirror mirror(UdpAddress::V4(127, 0, 0, 1, 6100));
        std::thread inject = InjectLater(DeskSacn(7), 6100);
        const auto r = RunDumpHere({"-d", "sacn:7@127.0.0.1:6100", "-t", "0.9", "--forward",
                                    "sacn:7@127.0.0.1:" + mirror.Port()});
        inject.join();
        std::this_thread::sleep_for(100ms);
        mirror.Stop();
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(FrameLinesOf(r.out).size(), 1u) << r.out;
        const auto packets = Sacn(mirror.Got());
        ASSERT_EQ(packets.size(), 1u + 3u) << "one frame, then the three terminating packets";
        EXPECT_EQ(packets[0].slots, (Bytes{1, 2, 3}));
        // The terminating packets come back once the run has stopped reading.
        EXPECT_NE(r.err.find("refused 1 datagram: 1 own packets"), std::string::npos) << r.err;
    }));
}

// The same loop for Art-Net, whose packets say nothing of their sender: what
// comes back from the network's address is a new frame, and the loop goes on
// at the rate cap, no faster.
TEST(DumpForwardInPrivateNetwork, ALoopTheBridgeCannotTellIsHeldToTheRateCap)
{
    ExpectPassedOrSkip(RunInPrivateNetwork([] {
        struct Case {
            std::vector<std::string> rate;
            std::size_t cap;
        };
        const Case cases[] = {{{}, 44}, {{"--max-rate", "10"}, 10}};
        for (const Case& c : cases) {
            Mirror mirror(UdpAddress::V4(127, 0, 0, 1, 6100));
            std::thread inject = InjectLater(DeskArtDmx(1), 6100);
            std::vector<std::string> args{"-d", "artnet:1@127.0.0.1:6100", "-t", "2.3", "--forward",
                                          "artnet:1@127.0.0.1:" + mirror.Port()};
            args.insert(args.end(), c.rate.begin(), c.rate.end());
            const auto r = RunDumpHere(args);
            inject.join();
            mirror.Stop();
            ASSERT_EQ(r.status, 0) << r.err;
            // Two seconds of looping: at the cap, bounded here by the whole
            // run at the cap with room; before the cap it was thousands.
            const std::size_t sent = mirror.Got().size();
            EXPECT_LE(sent, static_cast<std::size_t>(2.3 * static_cast<double>(c.cap)) + 3) << r.err;
            EXPECT_GE(sent, c.cap) << "the loop goes on, at the cap";
        }
    }));
}

// Two bridges, each forwarding what it reads to the other's universe (7 to
// 8, 8 to 7), one packet injected: the cycle goes on, each bridge at the cap.
TEST(DumpForwardInPrivateNetwork, TwoBridgesForwardingToEachOtherStayAtTheCap)
{
    ExpectPassedOrSkip(RunInPrivateNetwork([] {
        DumpProgram first({"-d", "artnet:7@127.0.0.1:6107", "-t", "2.5", "--forward", "artnet:8@127.0.0.1:6108"});
        DumpProgram second({"-d", "artnet:8@127.0.0.1:6108", "-t", "2.5", "--forward", "artnet:7@127.0.0.1:6107"});
        std::thread inject = InjectLater(DeskArtDmx(7), 6107, 500ms);
        inject.join();
        EXPECT_EQ(first.Wait(10s), 0) << first.Err();
        EXPECT_EQ(second.Wait(10s), 0) << second.Err();
        // Two seconds of the cycle at 44 frames a second, bounded here by the
        // whole run at the cap with room; before the cap it was thousands.
        for (DumpProgram* bridge : {&first, &second}) {
            const std::size_t frames = FrameLinesOf(bridge->Out()).size();
            EXPECT_LE(frames, static_cast<std::size_t>(2.5 * 44) + 5) << bridge->Err();
            EXPECT_GE(frames, 40u) << "the cycle goes on" << bridge->Err();
        }
    }));
}

} // namespace
