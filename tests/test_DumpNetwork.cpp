// lumivane-dump reading an sACN universe on loopback, run in this process:
// senders of the test's own send to the port the dump listens on, and its
// lines name the senders whose levels they carry. Unicast to 127.0.0.1 only.
#include "recording/Recording.h"
#include "net/Cid.h"
#include "net/SacnPacket.h"
#include "support/DumpRun.h"
#include "support/UdpCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct Sender {
    char letter;
    std::uint8_t priority;
    Bytes slots;
    bool preview = false; // its packets are marked as preview data
};

std::string CidOf(char letter)
{
    net::Cid cid;
    cid.fill(static_cast<std::uint8_t>(letter));
    return net::CidText(cid);
}

// Sends each sender's frame in turn to `port` until stopped, so that the
// dump, once it listens, hears both whenever it starts.
class Senders {
public:
    Senders(std::vector<Sender> senders, std::uint16_t port) : FSenders(std::move(senders))
    {
        EXPECT_TRUE(FSocket.Open(Loopback)) << FSocket.Error();
        FThread = std::thread([this, to = UdpAddress::V4(127, 0, 0, 1, port)] {
            for (std::uint8_t sequence = 1; !FStop; ++sequence) {
                for (const Sender& s : FSenders) {
                    net::SacnData packet;
                    packet.cid.fill(static_cast<std::uint8_t>(s.letter));
                    packet.sourceName = std::string("Desk ") + s.letter;
                    packet.priority = s.priority;
                    packet.sequence = sequence;
                    packet.universe = 7;
                    packet.slots = s.slots;
                    packet.preview = s.preview;
                    FSocket.SendTo(net::EncodeSacnData(packet), to);
                }
                std::this_thread::sleep_for(5ms);
            }
        });
    }
    ~Senders()
    {
        FStop = true;
        FThread.join();
    }
    Senders(const Senders&) = delete;
    Senders& operator=(const Senders&) = delete;

private:
    std::vector<Sender> FSenders;
    UdpSocket FSocket;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

// A port nobody listens on: the one the system gave a socket just closed.
std::uint16_t FreePort()
{
    UdpSocket probe;
    EXPECT_TRUE(probe.Open(Loopback)) << probe.Error();
    return probe.LocalAddress().port;
}

// The dump's lines of `frames` frames of universe 7 while `senders` send.
DumpResult DumpWhile(const std::vector<Sender>& senders, const std::string& format, int frames = 8)
{
    const std::uint16_t port = FreePort();
    Senders sending(senders, port);
    return RunDumpHere(
        {"-d", "sacn:7@127.0.0.1:" + std::to_string(port), "-n", std::to_string(frames), "-f", format, "-t", "10"});
}

std::string JsonSender(char letter, int priority)
{
    return "{\"name\":\"Desk " + std::string(1, letter) + "\",\"id\":\"" + CidOf(letter) +
        "\",\"priority\":" + std::to_string(priority) + "}";
}

// Once both senders are heard, every line carries the merge's levels and
// names the senders they came from: the higher priority alone, or both where
// equal priorities merge slot by slot. The first lines may come before the
// second sender was heard; those of the merge are checked.
TEST(DumpNetwork, JsonLinesNameTheSendersWhoseLevelsTheyCarry)
{
    // Merged senders are listed in the order the receiver first heard them,
    // which depends on whose packet came first once the dump listened.
    const struct {
        const char* what;
        std::vector<Sender> senders;
        std::string values;
        std::vector<std::string> named; // either of these
    } cases[] = {
        {"the higher priority wins",
         {{'A', 100, {200, 200}}, {'B', 150, {10, 10}}},
         "[10,10]",
         {"\"source\":" + JsonSender('B', 150)}},
        {"equal priorities merge",
         {{'A', 100, {10, 200}}, {'B', 100, {200, 10}}},
         "[200,200]",
         {"\"sources\":[" + JsonSender('A', 100) + "," + JsonSender('B', 100) + "]",
          "\"sources\":[" + JsonSender('B', 100) + "," + JsonSender('A', 100) + "]"}},
    };
    for (const auto& c : cases) {
        const DumpResult run = DumpWhile(c.senders, "json");
        ASSERT_EQ(run.status, 0) << c.what << run.err;
        const auto lines = LinesOf(run.out);
        ASSERT_EQ(lines.size(), 8u) << c.what << run.out;
        std::size_t merged = 0;
        for (const std::string& line : lines) {
            if (line.find("\"values\":" + c.values) == std::string::npos)
                continue;
            ++merged;
            EXPECT_TRUE(std::any_of(c.named.begin(), c.named.end(), [&](const std::string& named) {
                return line.find("\"values\":" + c.values + "," + named + "}") != std::string::npos;
            })) << c.what << "\n"
                << line;
        }
        // Whichever sender's packet brought them.
        EXPECT_GE(merged, 4u) << c.what << "\n" << run.out;
    }
}

// Text names the senders on a line of its own before the frames and again
// when they change; a recording of it is read back by the replay frame for
// frame, the senders' lines skipped.
TEST(DumpNetwork, TextNamesTheSendersOnLinesThatTheReplaySkips)
{
    const DumpResult run = DumpWhile({{'A', 150, {1, 2, 3}}, {'B', 100, {9, 9, 9}}}, "text");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = LinesOf(run.out);
    ASSERT_FALSE(lines.empty());
    const std::string named = "# source: Desk A (" + CidOf('A') + "), priority 150";
    EXPECT_EQ(lines.front(), named);
    std::size_t frameLines = 0;
    for (const std::string& line : lines) {
        if (line.starts_with('#')) {
            EXPECT_EQ(line, named) << "only A's levels are shown";
            continue;
        }
        ++frameLines;
        EXPECT_TRUE(line.ends_with(" 00 3 01 02 03")) << line;
    }
    EXPECT_EQ(frameLines, 8u);

    std::istringstream recording(run.out);
    std::vector<RecordedFrame> frames;
    std::string error;
    ASSERT_TRUE(ReadRecording(recording, frames, error)) << error;
    ASSERT_EQ(frames.size(), 8u);
    for (const RecordedFrame& frame : frames)
        EXPECT_EQ(frame.slots, (Bytes{1, 2, 3}));
}

// The summary names each sender with its counts, the preview packets it was
// not shown for among them.
TEST(DumpNetwork, TheSummaryCountsEachSendersPreviewPackets)
{
    const DumpResult run = DumpWhile({{'A', 100, {1}}, {'P', 100, {2}, true}}, "text");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::regex shown("lumivane-dump: sender Desk A \\(" + CidOf('A') +
                           "\\), priority 100: [0-9]+ frames, 0 sequence errors, live\n");
    const std::regex preview("lumivane-dump: sender Desk P \\(" + CidOf('P') +
                             "\\): 0 frames, 0 sequence errors, [1-9][0-9]* preview packets?, live\n");
    EXPECT_TRUE(std::regex_search(run.err, shown)) << run.err;
    EXPECT_TRUE(std::regex_search(run.err, preview)) << run.err;
}

} // namespace
