// The interface model: requests in, replies and received-DMX packets out, on a
// clock the test steps by hand.
#include "emulator/WidgetEmulator.h"
#include "support/WireFrames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using Time = WidgetEmulator::Time;

namespace {

// Puts the parts in order into one buffer, so that a test can hand several messages, or broken
// pieces of them, to a single Receive call or state the expected output of several replies.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Cuts the model's output into its messages; the output must hold whole
// ones and nothing between them.
std::vector<Bytes> Messages(const Bytes& out)
{
    std::vector<Bytes> messages;
    // The parser starts fresh on each call, so a message split over two polls would fail the
    // Pending check instead of being joined with the next output.
    FrameParser parser;
    parser.Feed(out, [&](const FrameParser::Message& m) { messages.emplace_back(m.bytes.begin(), m.bytes.end()); });
    EXPECT_EQ(parser.Pending(), 0u) << "output ends inside a message";
    EXPECT_EQ(parser.SkippedBytes(), 0u) << "output holds bytes outside a message";
    return messages;
}

// A received-DMX packet carrying incoming frame `frame` with `slots` slots.
testing::AssertionResult IsPacketOfFrame(const Bytes& m, std::uint64_t frame, int slots)
{
    // Seven bytes surround the slots: start byte, label, two length bytes, receive status, start
    // code and end byte, so 512 slots give 519. This check must come first, since the indexes
    // below rely on those seven bytes and on one more per slot.
    const std::size_t want = 7 + static_cast<std::size_t>(slots);
    if (m.size() != want)
        return testing::AssertionFailure() << "size " << m.size() << ", want " << want;
    // The length field counts the status and the start code along with the slots, low byte first:
    // 512 slots give 514, or 0x0202, and 24 slots give 26, sent as 0x1A 0x00.
    const int length = slots + 2;
    if (m[0] != 0x7E || m[1] != 0x05 || m[2] != (length & 0xFF) || m[3] != (length >> 8) || m.back() != 0xE7)
        return testing::AssertionFailure() << "bad header or end byte";
    if (m[4] != 0 || m[5] != 0)
        return testing::AssertionFailure() << "receive status " << int(m[4]) << ", start code " << int(m[5]);
    // Channels count from 1 and channel n lies at index 5 + n: channel 1 at 6, channel 512 at 517,
    // just before the end byte. With no slots the loop does not run.
    for (int n = 1; n <= slots; ++n) {
        if (m[5 + n] != WidgetEmulator::ChannelValue(frame, n))
            return testing::AssertionFailure() << "frame " << frame << " channel " << n << " holds " << int(m[5 + n]);
    }
    return testing::AssertionSuccess();
}

WidgetEmulator::Settings WithSlots(int slots)
{
    WidgetEmulator::Settings s;
    s.slots = slots;
    return s;
}

WidgetEmulator::Settings WithRate(int framesPerSecond)
{
    WidgetEmulator::Settings s;
    s.framesPerSecond = framesPerSecond;
    return s;
}

} // namespace

TEST(WidgetEmulator, AnswersGetParametersWithItsParameters)
{
    WidgetEmulator::Settings custom;
    custom.firmwareHigh = 2;
    custom.firmwareLow = 7;
    custom.breakTime = 9;
    custom.markTime = 200;
    custom.outputRate = 30;
    // The second reply spells out the layout: length 5, firmware low byte before high byte (7, 2),
    // break 9, mark 200 as 0xC8 and rate 30 as 0x1E. The five values all differ, so two swapped
    // fields would show.
    const struct {
        const char* name;
        WidgetEmulator::Settings settings;
        Bytes reply;
    } cases[] = {
        {"defaults: firmware 1.44, break 11, mark 12, rate 40", {}, DefaultParametersReply},
        {"firmware 2.7, break 9, mark 200, rate 30",
         custom,
         {0x7E, 0x03, 0x05, 0x00, 0x07, 0x02, 0x09, 0xC8, 0x1E, 0xE7}},
    };
    for (const auto& c : cases) {
        WidgetEmulator emu(c.settings);
        emu.Receive(GetParameters, 5ms);
        EXPECT_EQ(emu.Poll(5ms), c.reply) << c.name;
        EXPECT_TRUE(emu.Poll(10s).empty()) << c.name << ": one request, one reply";
    }
}

TEST(WidgetEmulator, SendsNothingUntilReceiveIsRequested)
{
    WidgetEmulator emu;
    // With no receive request there is no packet to wait for, so NextDue is empty instead of
    // naming the next frame's end.
    EXPECT_FALSE(emu.NextDue().has_value());
    EXPECT_TRUE(emu.Poll(10s).empty());
    EXPECT_FALSE(emu.Receiving());
}

TEST(WidgetEmulator, ReceiveStartsOnePacketPerFrameAndOutputOnlyStops)
{
    WidgetEmulator emu;
    // Frames end at 25, 50, 75, ... ms; a request at 30 ms misses frame 0.
    emu.Receive(ReceiveDmx, 30ms);
    EXPECT_TRUE(emu.Receiving());
    EXPECT_TRUE(emu.Poll(30ms).empty());
    // A frame that ends exactly at the polled time counts: frames 1, 2 and 3 end at 50, 75 and 100
    // ms, and one poll returns all three.
    auto packets = Messages(emu.Poll(100ms));
    ASSERT_EQ(packets.size(), 3u);
    for (std::uint64_t i = 0; i < 3; ++i)
        EXPECT_TRUE(IsPacketOfFrame(packets[i], 1 + i, 512));

    emu.Receive(OutputOnly, 110ms);
    EXPECT_FALSE(emu.Receiving());
    EXPECT_TRUE(emu.Poll(1s).empty());

    // The line ran on while nobody listened: the values say which frame it is.
    emu.Receive(ReceiveDmx, 1s);
    // Frame n ends at (n + 1) * 25 ms. Frame 39 ends at 1000 ms, the very moment of the request,
    // and is not sent; frames 40 and 41 end at 1025 and 1050 ms.
    packets = Messages(emu.Poll(1050ms));
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_TRUE(IsPacketOfFrame(packets[0], 40, 512));
    EXPECT_TRUE(IsPacketOfFrame(packets[1], 41, 512));
}

TEST(WidgetEmulator, PacketHoldsStatusStartCodeAndCountingChannels)
{
    WidgetEmulator emu;
    emu.Receive(ReceiveDmx, 0ms);
    const Bytes p = emu.Poll(25ms); // frame 0
    ASSERT_EQ(p.size(), 519u);
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 6), (Bytes{0x7E, 0x05, 0x02, 0x02, 0x00, 0x00}));
    EXPECT_EQ(p[6], 0); // channel 1
    EXPECT_EQ(p[5 + 256], 255); // channel 256
    EXPECT_EQ(p[5 + 257], 0); // channel 257 wraps round
    EXPECT_EQ(p[5 + 512], 255); // channel 512
    EXPECT_EQ(p.back(), 0xE7);

    // The value is (frame + channel - 1) modulo 256: frame 300, channel 1 gives 300 - 256 = 44,
    // and frame 255, channel 2 gives 256, which wraps to 0.
    EXPECT_EQ(WidgetEmulator::ChannelValue(1, 1), 1);
    EXPECT_EQ(WidgetEmulator::ChannelValue(300, 1), 44);
    EXPECT_EQ(WidgetEmulator::ChannelValue(255, 2), 0);
}

TEST(WidgetEmulator, PacketsComeAtEachFrameEndOnASteppedClock)
{
    // A second divides into whole microseconds per frame at 40, 10 and 1000 fps but not at 44,
    // where a period is 22,727.27 us.
    for (int fps : {40, 44, 10, 1000}) {
        WidgetEmulator emu(WithRate(fps));
        emu.Receive(ReceiveDmx, 0ms);
        for (std::uint64_t frame = 0; frame < 50; ++frame) {
            const auto due = emu.NextDue();
            ASSERT_TRUE(due.has_value());
            ASSERT_EQ(*due, emu.FrameEnd(frame)) << fps << " fps";
            // One microsecond early is still later than the previous frame's end, so the clock
            // only moves forward in this loop.
            EXPECT_TRUE(emu.Poll(*due - 1us).empty()) << fps << " fps, frame " << frame << " came early";
            const auto packets = Messages(emu.Poll(*due));
            ASSERT_EQ(packets.size(), 1u) << fps << " fps, frame " << frame;
            EXPECT_TRUE(IsPacketOfFrame(packets[0], frame, 512));
        }
        // Fifty frames take fifty periods, without drift.
        EXPECT_EQ(emu.FrameEnd(49), Time{50 * 1'000'000 / fps}) << fps << " fps";
    }
}

TEST(WidgetEmulator, FramesAlreadyInGoOutBeforeAReplyAndTheClockNeverRunsBack)
{
    WidgetEmulator emu;
    emu.Receive(ReceiveDmx, 0ms);
    // Receive itself has to bring the line up to 60 ms before it answers: frames 0 and 1 ended at
    // 25 and 50 ms and belong ahead of the reply.
    emu.Receive(GetParameters, 60ms); // nobody polled since 0 ms
    const auto out = Messages(emu.Poll(60ms));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(IsPacketOfFrame(out[0], 0, 512));
    EXPECT_TRUE(IsPacketOfFrame(out[1], 1, 512));
    EXPECT_EQ(out[2], DefaultParametersReply);

    EXPECT_TRUE(emu.Poll(20ms).empty()); // earlier than 60 ms counts as 60 ms
    const auto next = Messages(emu.Poll(75ms));
    ASSERT_EQ(next.size(), 1u);
    EXPECT_TRUE(IsPacketOfFrame(next[0], 2, 512));
}

TEST(WidgetEmulator, UnderstandsRequestsSplitOverWritesOrMergedInOne)
{
    WidgetEmulator split;
    // The bound leaves out the last byte, so each prefix of the request must stay unanswered while
    // the model keeps its bytes from one Receive to the next.
    for (std::size_t i = 0; i + 1 < GetParameters.size(); ++i) {
        split.Receive(Bytes{GetParameters[i]}, 0ms);
        EXPECT_TRUE(split.Poll(0ms).empty()) << "replied after byte " << i;
    }
    split.Receive(Bytes{GetParameters.back()}, 0ms);
    EXPECT_EQ(split.Poll(0ms), DefaultParametersReply);

    WidgetEmulator merged;
    merged.Receive(Join({GetParameters, ReceiveDmx, GetParameters}), 0ms);
    EXPECT_TRUE(merged.Receiving());
    // The ReceiveDmx in the middle adds no packet, because frame 0 ends only at 25 ms.
    EXPECT_EQ(merged.Poll(0ms), Join({DefaultParametersReply, DefaultParametersReply}));

    WidgetEmulator stopped;
    // Requests take effect in the order they arrive, so the later OutputOnly wins.
    stopped.Receive(Join({ReceiveDmx, OutputOnly}), 0ms);
    EXPECT_FALSE(stopped.Receiving());
}

TEST(WidgetEmulator, SkipsNoiseBrokenMessagesAndLabelsItDoesNotServe)
{
    // Each entry goes straight before a good request in the same write. In the last two the
    // claimed data runs into that request, so the parser has to look for a start byte again among
    // bytes it has already taken, or the request would be lost with them.
    const struct {
        const char* name;
        Bytes before;
    } cases[] = {
        {"bytes outside a message", {0x00, 0xE7, 0x41, 0xFF, 0x0A}},
        {"label it does not serve", {0x7E, 0x0A, 0x00, 0x00, 0xE7}},
        {"received-DMX label from the host", {0x7E, 0x05, 0x02, 0x00, 0x00, 0x00, 0xE7}},
        {"wrong end byte", {0x7E, 0x08, 0x01, 0x00, 0x00, 0x00}},
        {"length no request has", {0x7E, 0x08, 0xFF, 0xFF}},
        {"message cut short by the next start byte", {0x7E, 0x08, 0x01, 0x00}},
        {"claimed length swallowing the next message", {0x7E, 0x08, 0x03, 0x00}},
    };
    for (const auto& c : cases) {
        WidgetEmulator emu;
        emu.Receive(Join({c.before, GetParameters}), 0ms);
        // Had an entry started receiving, the 40 packets of the first second would stand beside
        // the reply.
        EXPECT_EQ(emu.Poll(1s), DefaultParametersReply) << c.name;
        EXPECT_FALSE(emu.Receiving()) << c.name;
    }
}

TEST(WidgetEmulator, SlotCountSetsThePacketLength)
{
    const struct {
        int setting;
        int slots;
    } cases[] = {{0, 0}, {24, 24}, {512, 512}, {600, 512}, {-3, 0}};
    for (const auto& c : cases) {
        WidgetEmulator emu(WithSlots(c.setting));
        // The settings read back hold the count after clamping to 0..512, not the value passed in:
        // 600 becomes 512 and -3 becomes 0.
        EXPECT_EQ(emu.GetSettings().slots, c.slots);
        emu.Receive(ReceiveDmx, 0ms);
        const auto packets = Messages(emu.Poll(50ms));
        ASSERT_EQ(packets.size(), 2u) << c.setting << " slots";
        EXPECT_TRUE(IsPacketOfFrame(packets[0], 0, c.slots)) << c.setting << " slots";
        EXPECT_TRUE(IsPacketOfFrame(packets[1], 1, c.slots)) << c.setting << " slots";
    }
    WidgetEmulator empty(WithSlots(0));
    empty.Receive(ReceiveDmx, 0ms);
    EXPECT_EQ(empty.Poll(25ms), (Bytes{0x7E, 0x05, 0x02, 0x00, 0x00, 0x00, 0xE7}));
}

TEST(WidgetEmulator, ReportsEachCompleteRequestInOrderBeforeActingOnIt)
{
    WidgetEmulator emu;
    std::vector<Bytes> seen;
    // Starts as true so that the check below also fails if the observer is not called for
    // ReceiveDmx.
    bool receivingWhenReceiveDmxSeen = true;
    // The observer runs inside Receive and asks the model for its state from there; it copies the
    // bytes, since the span is only a view of them.
    emu.OnRequest([&](std::span<const std::uint8_t> m) {
        seen.emplace_back(m.begin(), m.end());
        if (Bytes(m.begin(), m.end()) == ReceiveDmx)
            receivingWhenReceiveDmxSeen = emu.Receiving();
    });
    const Bytes unserved{0x7E, 0x3F, 0x00, 0x00, 0xE7};
    // Noise, a broken message and one cut short by the next start byte are
    // not messages; a label the model does not serve is. The last request
    // comes in two pieces.
    const Bytes first = Join({{0x00, 0xE7},
                              OutputOnly,
                              {0x7E, 0x08, 0x01, 0x00, 0x00, 0x00},
                              unserved,
                              {0x7E, 0x08, 0x01, 0x00},
                              ReceiveDmx,
                              Bytes(GetParameters.begin(), GetParameters.begin() + 3)});
    emu.Receive(first, 0ms);
    EXPECT_EQ(seen, (std::vector<Bytes>{OutputOnly, unserved, ReceiveDmx}));
    EXPECT_FALSE(receivingWhenReceiveDmxSeen) << "reported after the model acted on it";
    emu.Receive(Bytes(GetParameters.begin() + 3, GetParameters.end()), 0ms);
    EXPECT_EQ(seen, (std::vector<Bytes>{OutputOnly, unserved, ReceiveDmx, GetParameters}));

    emu.OnRequest({});
    emu.Receive(GetParameters, 0ms);
    EXPECT_EQ(seen.size(), 4u) << "reported after the observer was taken away";
    // One reply answers the request that came in two pieces, the other the one sent without an
    // observer. Receiving is on by now, but no frame has ended at 0 ms.
    EXPECT_EQ(emu.Poll(0ms), Join({DefaultParametersReply, DefaultParametersReply})) << "both requests served";
}
