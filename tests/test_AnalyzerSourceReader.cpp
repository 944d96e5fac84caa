// The line reader over a scripted interface and the emulated one: every
// packet to the sink in order, the newest frame of levels to the hand-over,
// the requests at start and stop, a lost interface, a stop during a read.
#include "analyzer/SourceReader.h"

#include "ftd2xx/BackendSelect.h"
#include "os/UdpSocket.h"
#include "protocol/WidgetMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

// What the scripted interface saw, in order: "receive request", "output
// only", "read" (each read that waited), "closed". Shared with the test,
// which reads it while the reader runs.
class Seen {
public:
    void Add(const std::string& event)
    {
        std::lock_guard lock(FLock);
        FEvents.push_back(event);
        FChanged.notify_all();
    }
    std::vector<std::string> Events() const
    {
        std::lock_guard lock(FLock);
        return FEvents;
    }
    // The events without the reads.
    std::vector<std::string> Requests() const
    {
        auto events = Events();
        std::erase(events, "read");
        return events;
    }
    bool WaitFor(const std::string& event)
    {
        std::unique_lock lock(FLock);
        return FChanged.wait_for(lock, 20s, [&] { return std::ranges::count(FEvents, event) > 0; });
    }

private:
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<std::string> FEvents;
};

struct Script {
    WidgetBytes bytes; // sent once the receive request has come
    std::size_t chunk = 0; // at most this many bytes per read (0: all)
    bool loseAfter = false; // reads fail once every byte is sent
};

// SCRIPT01: sends the script's bytes after the receive request; then each
// read waits its whole timeout for nothing, or fails as a pulled cable does.
class ScriptedDevice final : public ftd2xx::Device {
public:
    ScriptedDevice(Script script, Seen& seen) : FScript(std::move(script)), FSeen(seen) {}
    ~ScriptedDevice() override { FSeen.Add("closed"); }

    FT_STATUS Read(unsigned char* buffer, DWORD count, std::chrono::milliseconds timeout, DWORD& received) override
    {
        received = 0;
        if (!FRequested || Left() == 0) {
            if (FRequested && FScript.loseAfter)
                return FT_IO_ERROR;
            FSeen.Add("read");
            std::this_thread::sleep_for(timeout);
            return FT_OK;
        }
        received = static_cast<DWORD>(std::min<std::size_t>(count, Left()));
        std::copy_n(FScript.bytes.begin() + static_cast<std::ptrdiff_t>(FSent), received, buffer);
        FSent += received;
        return FT_OK;
    }
    FT_STATUS Write(const unsigned char* buffer, DWORD count, std::chrono::milliseconds, DWORD& written) override
    {
        const WidgetBytes message(buffer, buffer + count);
        if (message == WidgetMessage(LabelReceiveDmx, WidgetBytes{0x00})) {
            FRequested = true;
            FSeen.Add("receive request");
        } else if (message == WidgetMessage(LabelOutputOnly, WidgetBytes{0x00})) {
            FSeen.Add("output only");
        } else {
            FSeen.Add("other write");
        }
        written = count;
        return FT_OK;
    }
    FT_STATUS QueueStatus(DWORD& waiting) override
    {
        waiting = FRequested ? static_cast<DWORD>(Left()) : 0;
        return FT_OK;
    }
    FT_STATUS Purge() override { return FT_OK; }

private:
    // Bytes of the script the next read may bring.
    std::size_t Left() const
    {
        const std::size_t left = FScript.bytes.size() - FSent;
        return FScript.chunk ? std::min(left, FScript.chunk) : left;
    }

    Script FScript;
    Seen& FSeen;
    std::size_t FSent = 0;
    bool FRequested = false;
};

class ScriptedBackend final : public ftd2xx::Backend {
public:
    ScriptedBackend(Script script, Seen& seen) : FScript(std::move(script)), FSeen(seen) {}
    FT_STATUS List(std::vector<ftd2xx::DeviceEntry>& devices) override
    {
        devices = {{"SCRIPT01", "scripted interface", "script"}};
        return FT_OK;
    }
    std::unique_ptr<ftd2xx::Device> Open(const ftd2xx::DeviceEntry&) override
    {
        return std::make_unique<ScriptedDevice>(FScript, FSeen);
    }

private:
    Script FScript;
    Seen& FSeen;
};

struct Packet {
    std::uint8_t status;
    std::optional<std::uint8_t> startCode;
    std::vector<std::uint8_t> slots;
    bool operator==(const Packet&) const = default;
};

WidgetBytes Encode(const Packet& p)
{
    WidgetBytes data{p.status};
    if (p.startCode)
        data.push_back(*p.startCode);
    data.insert(data.end(), p.slots.begin(), p.slots.end());
    return WidgetMessage(LabelReceivedDmx, data);
}

std::vector<std::uint8_t> Counting(std::size_t count, std::uint8_t first)
{
    std::vector<std::uint8_t> slots(count);
    for (std::size_t i = 0; i < count; ++i)
        slots[i] = static_cast<std::uint8_t>(first + i);
    return slots;
}

// What the sink got, with the times; and the main thread's wakes.
class Received {
public:
    FrameSink Sink()
    {
        return [this](const DmxFrame& p) {
            std::lock_guard lock(FLock);
            FPackets.push_back({p.status, p.startCode, {p.slots.begin(), p.slots.end()}});
            FTimes.push_back(p.time);
            FChanged.notify_all();
        };
    }
    FrameWake::Wake Wake()
    {
        return [this] {
            std::lock_guard lock(FLock);
            ++FWakes;
            FChanged.notify_all();
        };
    }
    bool WaitForPackets(std::size_t count)
    {
        std::unique_lock lock(FLock);
        return FChanged.wait_for(lock, 20s, [&] { return FPackets.size() >= count; });
    }
    bool WaitForWakes(int count)
    {
        std::unique_lock lock(FLock);
        return FChanged.wait_for(lock, 20s, [&] { return FWakes >= count; });
    }
    std::vector<Packet> Packets() const
    {
        std::lock_guard lock(FLock);
        return FPackets;
    }
    std::vector<microseconds> Times() const
    {
        std::lock_guard lock(FLock);
        return FTimes;
    }
    int Wakes() const
    {
        std::lock_guard lock(FLock);
        return FWakes;
    }

private:
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<Packet> FPackets;
    std::vector<microseconds> FTimes;
    int FWakes = 0;
};

// A reader over the scripted interface, with its hand-over and what it saw.
struct ScriptedRun {
    Seen seen;
    Received received;
    FrameWake handOver{received.Wake()};
    SourceReader reader{handOver, received.Sink()};

    explicit ScriptedRun(Script script)
    {
        FtUseBackendForTests(std::make_unique<ScriptedBackend>(std::move(script), seen));
    }
    ~ScriptedRun()
    {
        reader.Stop();
        FtResetBackendForTests();
    }
    void Start()
    {
        std::string error;
        ASSERT_TRUE(reader.Start("", error)) << error;
    }
};

// Packets of every kind, split across reads: each one reaches the sink as
// it was sent, in order; only the clean start code 0 frames wake the main
// thread.
TEST(SourceReader, EveryPacketReachesTheSinkInOrder)
{
    const std::vector<Packet> packets = {
        {0x00, 0x00, Counting(512, 0)},
        {0x00, 0x00, Counting(24, 100)},
        {0x00, 0xCC, {0x01, 0x10, 0x20}},
        {0x04, std::nullopt, {}},
        {0x00, 0x00, {}},
        {0x02, 0x00, Counting(512, 9)},
        {0x00, 0x17, Counting(30, 65)},
        {0x00, 0x00, {0x2A}},
        {0x00, std::nullopt, {}},
    };
    Script script;
    for (const auto& p : packets) {
        const auto bytes = Encode(p);
        script.bytes.insert(script.bytes.end(), bytes.begin(), bytes.end());
    }
    script.chunk = 37; // packets cut across reads
    ScriptedRun run(script);
    run.Start();
    ASSERT_TRUE(run.received.WaitForPackets(packets.size()));
    run.reader.Stop();
    EXPECT_EQ(run.received.Packets(), packets);
    const auto times = run.received.Times();
    EXPECT_TRUE(std::ranges::is_sorted(times));
    EXPECT_GT(times.front(), 0us); // stamped on the monotonic clock

    HandOverCounts counts;
    ASSERT_TRUE(run.handOver.Take(counts));
    EXPECT_EQ(counts.put, 4u); // 512, 24, 0 and 1 slot
    EXPECT_EQ(counts.replaced, 3u);
    EXPECT_EQ(run.received.Wakes(), 1);
}

// 100 frames while the main thread takes none: one wake, 99 coalesced into
// it; once taken, nothing waits.
TEST(SourceReader, TheHandOverCoalescesFramesNotYetTaken)
{
    Script script;
    for (int i = 0; i < 100; ++i) {
        const auto bytes = Encode({0x00, 0x00, Counting(512, static_cast<std::uint8_t>(i))});
        script.bytes.insert(script.bytes.end(), bytes.begin(), bytes.end());
    }
    ScriptedRun run(script);
    run.Start();
    ASSERT_TRUE(run.received.WaitForPackets(100));
    ASSERT_TRUE(run.seen.WaitFor("read")); // all sent: the reader waits for more
    EXPECT_EQ(run.received.Wakes(), 1);
    HandOverCounts counts;
    ASSERT_TRUE(run.handOver.Take(counts));
    EXPECT_EQ(counts.put, 100u);
    EXPECT_EQ(counts.replaced, 99u);
    EXPECT_EQ(run.received.Packets().back().slots[0], 99);
    EXPECT_FALSE(run.handOver.Take(counts));
}

// The receive request once at the start; at the stop, which comes while the
// reader waits in a read, the read ends first, then the output-only request,
// then the close, within a generous bound of the read timeout.
TEST(SourceReader, StopDuringAReadSendsOutputOnlyAfterItThenCloses)
{
    ScriptedRun run(Script{});
    run.Start();
    ASSERT_TRUE(run.seen.WaitFor("read"));
    const auto before = std::chrono::steady_clock::now();
    run.reader.Stop();
    const auto stopping = std::chrono::steady_clock::now() - before;
    EXPECT_LT(stopping, 5s);
    EXPECT_EQ(run.seen.Requests(), (std::vector<std::string>{"receive request", "output only", "closed"}));
    const auto events = run.seen.Events();
    EXPECT_EQ(events.front(), "receive request");
    // No read after the output-only request: the reader had ended.
    EXPECT_EQ(std::find(std::ranges::find(events, "output only"), events.end(), "read"), events.end());
    // A second stop (and the destructor's) does nothing more.
    run.reader.Stop();
    EXPECT_EQ(run.seen.Requests().size(), 3u);
}

// A read that fails ends the reader and reaches the main thread as a wake
// and a lost state with the source's own text, naming the interface; no
// request goes to it any more.
TEST(SourceReader, ALostInterfaceIsReportedWithItsName)
{
    Script script;
    for (int i = 0; i < 2; ++i) {
        const auto bytes = Encode({0x00, 0x00, Counting(8, static_cast<std::uint8_t>(i))});
        script.bytes.insert(script.bytes.end(), bytes.begin(), bytes.end());
    }
    script.loseAfter = true;
    ScriptedRun run(script);
    run.Start();
    ASSERT_TRUE(run.received.WaitForWakes(2)); // the frame, then the loss
    std::string lost;
    ASSERT_TRUE(run.handOver.Lost(lost));
    EXPECT_EQ(lost, "lost the DMX interface SCRIPT01 (scripted interface)");
    EXPECT_EQ(run.reader.SourceName(), "SCRIPT01 (scripted interface)");
    EXPECT_EQ(run.reader.Senders(), std::nullopt); // a USB line has no senders
    EXPECT_EQ(run.received.Packets().size(), 2u);
    run.reader.Stop();
    EXPECT_EQ(run.seen.Requests(), (std::vector<std::string>{"receive request", "closed"}));
}

// A source of senders, as a network universe is: two reads of one frame
// each, its senders' figures growing, then the socket fails.
class SendersSource final : public FrameSource {
public:
    StartResult Start(std::string&) override { return StartResult::Started; }
    bool Read(const FrameSink& sink, std::chrono::milliseconds) override
    {
        if (FReads == 2)
            return false;
        ++FReads;
        const std::vector<std::uint8_t> slots{7};
        const FrameOrigin desk{"Desk", "cid", 100};
        sink(DmxFrame{microseconds(FReads), 0, 0, slots, std::span(&desk, 1)});
        return true;
    }
    void Stop() override {}
    const std::string& Name() const override { return FName; }
    std::string LostText() const override { return "stopped listening on " + FName + ": the socket failed"; }
    std::optional<std::vector<SenderFigures>> Senders() const override
    {
        return std::vector<SenderFigures>{{{"Desk", "cid", 100}, FReads, 0, false, false, FReads * 10, 0, 44}};
    }

private:
    std::string FName = "sACN universe 7 on 127.0.0.1:5568";
    std::uint64_t FReads = 0;
};

// A network universe lost is said with its own words and the reason, not as
// a DMX interface; its senders as the last read left them stay readable.
TEST(SourceReader, ALostNetworkUniverseSaysWhyAndKeepsItsSenders)
{
    Received received;
    FrameWake handOver(received.Wake());
    SourceReader reader(handOver, received.Sink());
    std::string error;
    ASSERT_TRUE(reader.Start(std::make_unique<SendersSource>(), error)) << error;
    ASSERT_TRUE(received.WaitForWakes(2)); // the frame (not yet taken), then the loss
    std::string lost;
    for (int i = 0; i < 2000 && !handOver.Lost(lost); ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(lost, "stopped listening on sACN universe 7 on 127.0.0.1:5568: the socket failed");
    const auto senders = reader.Senders();
    ASSERT_TRUE(senders);
    ASSERT_EQ(senders->size(), 1u);
    EXPECT_EQ((*senders)[0].frames, 2u);
    EXPECT_EQ((*senders)[0].previewPackets, 20u);
    reader.Stop();
}

TEST(SourceReader, AnInterfaceNotFoundStartsNothing)
{
    ScriptedRun run(Script{});
    std::string error;
    EXPECT_FALSE(run.reader.Start("NOSUCH01", error));
    EXPECT_EQ(error, "no DMX interface NOSUCH01");
    run.reader.Stop();
    EXPECT_TRUE(run.seen.Events().empty());
    EXPECT_EQ(run.received.Wakes(), 0);
}

// The emulated interface: full frames of start code 0 whose slots count up
// from a first value one higher each frame.
TEST(SourceReader, TheEmulatedInterfaceGivesItsFramesInOrder)
{
    FtResetBackendForTests();
    Received received;
    FrameWake handOver(received.Wake());
    SourceReader reader(handOver, received.Sink());
    std::string error;
    ASSERT_TRUE(reader.Start("virtual", error)) << error;
    EXPECT_EQ(reader.SourceName().rfind("VIRT0001", 0), 0u) << reader.SourceName();
    ASSERT_TRUE(received.WaitForPackets(5));
    ASSERT_TRUE(received.WaitForWakes(1));
    reader.Stop();
    const auto packets = received.Packets();
    for (std::size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].status, 0);
        EXPECT_EQ(packets[i].startCode, std::optional<std::uint8_t>(0));
        ASSERT_EQ(packets[i].slots.size(), 512u);
        EXPECT_EQ(packets[i].slots[1], static_cast<std::uint8_t>(packets[i].slots[0] + 1));
        if (i > 0) {
            EXPECT_EQ(packets[i].slots[0], static_cast<std::uint8_t>(packets[i - 1].slots[0] + 1)) << i;
        }
    }
    EXPECT_TRUE(std::ranges::is_sorted(received.Times()));
    HandOverCounts counts;
    ASSERT_TRUE(handOver.Take(counts));
    EXPECT_EQ(counts.put, packets.size());
    FtResetBackendForTests();
}

// A network universe on a port another socket holds: the reader tells the
// source's notice from its start, and drops it once a look while reading
// finds the port its own again (within a generous bound).
TEST(SourceReader, TellsTheSourcesNoticeAsOfItsLastRead)
{
    auto other = std::make_optional<UdpSocket>();
    ASSERT_TRUE(other->Open(UdpAddress::V4(127, 0, 0, 1))) << other->Error();
    const std::string port = std::to_string(other->LocalAddress().port);
    FrameWake handOver([] {});
    SourceReader reader(handOver, nullptr);
    std::string error;
    ASSERT_TRUE(reader.Start("artnet:1@127.0.0.1:" + port, error)) << error;
    EXPECT_EQ(reader.Notice(), "port " + port +
                                   " is shared with another socket on this machine: senders that send unicast to "
                                   "127.0.0.1:" + port + " may be missing here");
    other.reset();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!reader.Notice().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(reader.Notice(), "");
    reader.Stop();
}

} // namespace
