// The network receivers on loopback, fed by a test socket with datagrams our
// encoders make: what becomes a frame with its sender, what is refused and
// counted, and the answer to ArtPoll. Unicast to 127.0.0.1 and ::1 only.
#include "net/ArtNetReceiver.h"
#include "net/SacnReceiver.h"
#include "os/UdpSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace net {

void PrintTo(const MergedSender& sender, std::ostream* out)
{
    *out << '{' << sender.id << ", \"" << sender.name << "\"}";
}

} // namespace net

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

struct Taken {
    std::uint8_t startCode;
    Bytes slots;
    std::vector<net::MergedSender> senders;
    int priority;
};

Taken TakenOf(const net::NetFrame& f)
{
    return {f.startCode, Bytes(f.slots.begin(), f.slots.end()),
            std::vector<net::MergedSender>(f.senders.begin(), f.senders.end()), f.priority};
}

// A receiver open on the loopback address at a port the system picks, and a
// socket that sends to it.
template <typename Receiver>
struct Loopback {
    Receiver receiver;
    UdpSocket sender;
    UdpAddress to;

    explicit Loopback(const std::string& named)
        : receiver([&] {
              std::string error;
              auto parsed = net::ParseUniverseAddress(named, error);
              EXPECT_TRUE(parsed) << error;
              parsed->port = 0;
              return *parsed;
          }())
    {
        std::string error;
        EXPECT_TRUE(receiver.Open(error)) << error;
        const bool v6 = named.find('[') != std::string::npos;
        to = *UdpAddress::Parse(v6 ? "::1" : "127.0.0.1", receiver.Port());
        EXPECT_TRUE(sender.Open(v6 ? *UdpAddress::Parse("::1") : UdpAddress::V4(127, 0, 0, 1))) << sender.Error();
    }

    void Send(const Bytes& datagram) { ASSERT_TRUE(sender.SendTo(datagram, to)) << sender.Error(); }

    // Everything taken until `wanted` frames came or a second passed without.
    std::vector<Taken> Frames(std::size_t wanted)
    {
        std::vector<Taken> frames;
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        while (frames.size() < wanted && std::chrono::steady_clock::now() < deadline) {
            EXPECT_TRUE(receiver.Receive(
                100ms, [&](std::chrono::microseconds, const net::NetFrame& f) { frames.push_back(TakenOf(f)); }));
        }
        // Whatever else is on its way.
        receiver.Receive(50ms,
                         [&](std::chrono::microseconds, const net::NetFrame& f) { frames.push_back(TakenOf(f)); });
        return frames;
    }

    std::uint64_t Refused(const std::string& reason) const
    {
        for (const auto& [r, count] : receiver.Refused())
            if (r == reason)
                return count;
        return 0;
    }
};

net::SacnData Sacn(std::uint8_t sequence, Bytes slots, std::uint16_t universe = 7)
{
    net::SacnData p;
    p.cid = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F};
    p.sourceName = "Desk";
    p.priority = 120;
    p.sequence = sequence;
    p.universe = universe;
    p.slots = std::move(slots);
    return p;
}

const std::string DeskCid = "10111213-1415-1617-1819-1a1b1c1d1e1f";
const net::MergedSender Desk{DeskCid, "Desk"};

TEST(SacnReceiver, GoodPacketsBecomeFramesWithTheirSender)
{
    for (const std::string named : {"sacn:7@127.0.0.1", "sacn:7@[::1]"}) {
        Loopback<net::SacnReceiver> net(named);
        net.Send(net::EncodeSacnData(Sacn(1, {10, 20, 30})));
        const auto frames = net.Frames(1);
        ASSERT_EQ(frames.size(), 1u) << named;
        EXPECT_EQ(frames[0].startCode, 0);
        EXPECT_EQ(frames[0].slots, (Bytes{10, 20, 30}));
        EXPECT_EQ(frames[0].senders, std::vector{Desk});
        EXPECT_EQ(frames[0].priority, 120);
        const auto sources = net.receiver.Sources(std::chrono::microseconds(0));
        ASSERT_EQ(sources.size(), 1u);
        EXPECT_EQ(sources[0].frames, 1u);
    }
}

// Two senders of one universe: each frame names the senders whose levels it
// holds, whichever of them sent the packet that brought it.
TEST(SacnReceiver, AFrameNamesTheSendersWhoseLevelsItHolds)
{
    const auto of = [](char letter, std::uint8_t priority, Bytes slots) {
        net::SacnData p = Sacn(1, std::move(slots));
        p.cid.fill(static_cast<std::uint8_t>(letter));
        p.sourceName = std::string("Desk ") + letter;
        p.priority = priority;
        return p;
    };
    const auto sender = [](char letter) {
        net::Cid cid;
        cid.fill(static_cast<std::uint8_t>(letter));
        return net::MergedSender{net::CidText(cid), std::string("Desk ") + letter};
    };
    struct Case {
        const char* what;
        net::SacnData first, second; // the second frame is the one checked
        Bytes slots;
        std::vector<net::MergedSender> senders;
        int priority;
    };
    const Case cases[] = {
        {"the higher priority wins while the lower one sends",
         of('A', 150, {10, 10}),
         of('B', 100, {200, 200}),
         {10, 10},
         {sender('A')},
         150},
        {"the higher priority takes over",
         of('B', 100, {200, 200}),
         of('A', 150, {10, 10}),
         {10, 10},
         {sender('A')},
         150},
        {"equal priorities merge slot by slot",
         of('A', 100, {10, 200}),
         of('B', 100, {200, 10}),
         {200, 200},
         {sender('A'), sender('B')},
         100},
    };
    for (const Case& c : cases) {
        Loopback<net::SacnReceiver> net("sacn:7@127.0.0.1");
        net.Send(net::EncodeSacnData(c.first));
        net.Send(net::EncodeSacnData(c.second));
        const auto frames = net.Frames(2);
        ASSERT_EQ(frames.size(), 2u) << c.what;
        EXPECT_EQ(frames[1].slots, c.slots) << c.what;
        EXPECT_EQ(frames[1].senders, c.senders) << c.what;
        EXPECT_EQ(frames[1].priority, c.priority) << c.what;
    }
}

// Each datagram of the table is sent after a good packet of sequence 1: what
// it gives and what it is counted as.
TEST(SacnReceiver, WhatIsNotALiveFrameOfItsUniverseIsCountedNotDelivered)
{
    const auto with = [](std::uint8_t sequence, auto change) {
        net::SacnData p = Sacn(sequence, {1, 2, 3});
        change(p);
        return net::EncodeSacnData(p);
    };
    Bytes wrongIdentifier = net::EncodeSacnData(Sacn(2, {1}));
    wrongIdentifier[4] = 'X';
    Bytes wrongVector = net::EncodeSacnData(Sacn(2, {1}));
    wrongVector[21] = 0x05;
    Bytes wrongLength = net::EncodeSacnData(Sacn(2, {1}));
    wrongLength.push_back(0);
    struct Case {
        const char* what;
        Bytes datagram;
        std::string refusal; // empty: not refused
        std::optional<std::uint8_t> deliveredStartCode;
    };
    const std::vector<Case> cases = {
        {"too short", Bytes(20, 0), "too short", std::nullopt},
        {"wrong identifier", wrongIdentifier, "wrong identifier", std::nullopt},
        {"wrong vector", wrongVector, "wrong vector", std::nullopt},
        {"wrong length", wrongLength, "wrong length", std::nullopt},
        {"another universe", with(2, [](net::SacnData& p) { p.universe = 8; }), "another universe", std::nullopt},
        {"universe out of range", with(2, [](net::SacnData& p) { p.universe = 64000; }), "universe out of range",
         std::nullopt},
        {"the same sequence again", with(1, [](net::SacnData&) {}), "", std::nullopt},
        {"preview data", with(2, [](net::SacnData& p) { p.preview = true; }), "", std::nullopt},
        {"stream terminated", with(2, [](net::SacnData& p) { p.terminated = true; }), "", std::nullopt},
        {"per-slot priorities", with(2, [](net::SacnData& p) { p.startCode = 0xDD; }), "", 0xDD},
        {"text packet", with(2, [](net::SacnData& p) { p.startCode = 0x17; }), "", 0x17},
    };
    for (const Case& c : cases) {
        Loopback<net::SacnReceiver> net("sacn:7@127.0.0.1");
        net.Send(net::EncodeSacnData(Sacn(1, {9})));
        net.Send(c.datagram);
        const auto frames = net.Frames(c.deliveredStartCode ? 2 : 1);
        ASSERT_GE(frames.size(), 1u) << c.what;
        EXPECT_EQ(frames.size(), c.deliveredStartCode ? 2u : 1u) << c.what;
        if (c.deliveredStartCode && frames.size() == 2) {
            EXPECT_EQ(frames[1].startCode, *c.deliveredStartCode) << c.what;
            EXPECT_EQ(frames[1].slots, (Bytes{1, 2, 3})) << c.what;
            EXPECT_EQ(frames[1].senders, std::vector{Desk}) << c.what;
        }
        if (!c.refusal.empty())
            EXPECT_EQ(net.Refused(c.refusal), 1u) << c.what;
        else
            EXPECT_TRUE(net.receiver.Refused().empty()) << c.what;
    }
}

TEST(SacnReceiver, ASocketThatCannotListenSaysWhere)
{
    std::string error;
    auto named = net::ParseUniverseAddress("sacn:7@192.0.2.1:5568", error); // an address this machine has not
    ASSERT_TRUE(named) << error;
    net::SacnReceiver receiver(*named);
    EXPECT_FALSE(receiver.Open(error));
    EXPECT_EQ(error.rfind("cannot listen on 192.0.2.1:5568", 0), 0u) << error;
}

net::ArtDmxData ArtDmx(std::uint8_t sequence, Bytes slots, std::uint16_t portAddress = 0x0012,
                       std::uint8_t startCode = 0)
{
    net::ArtDmxData p;
    p.sequence = sequence;
    p.physical = 1;
    p.portAddress = portAddress;
    p.startCode = startCode;
    p.slots = std::move(slots);
    return p;
}

TEST(ArtNetReceiver, ArtDmxAndArtNzsOfItsPortAddressOthersCounted)
{
    Loopback<net::ArtNetReceiver> net("artnet:0.1.2@127.0.0.1");
    net.Send(net::EncodeArtDmx(ArtDmx(1, {5, 6})));
    net.Send(net::EncodeArtDmx(ArtDmx(2, {7, 8}, 0x0013)));
    net.Send(net::EncodeArtDmx(ArtDmx(3, {0xCC, 1}, 0x0012, 0xCC)));
    net.Send(Bytes{'A', 'r', 't'});
    Bytes notArtNet = net::EncodeArtDmx(ArtDmx(4, {1, 2}));
    notArtNet[0] = 'B';
    net.Send(notArtNet);
    const auto frames = net.Frames(2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].startCode, 0);
    EXPECT_EQ(frames[0].slots, (Bytes{5, 6}));
    EXPECT_EQ(frames[0].senders, (std::vector<net::MergedSender>{{"127.0.0.1 port 1", ""}}));
    EXPECT_EQ(frames[0].priority, -1);
    EXPECT_EQ(frames[1].startCode, 0xCC);
    EXPECT_EQ(net.Refused("another universe"), 1u);
    EXPECT_EQ(net.Refused("too short"), 1u);
    EXPECT_EQ(net.Refused("wrong identifier"), 1u);
}

// Each poll is answered once, to the poller's address and port, while the
// budget lasts; a flood gets only a few.
TEST(ArtNetReceiver, ArtPollIsAnsweredToThePollerAFewTimesASecondAtMost)
{
    Loopback<net::ArtNetReceiver> net("artnet:0.1.2@127.0.0.1");
    const Bytes poll = net::EncodeArtPoll({});
    net.Send(poll);
    net.Frames(0);
    std::array<std::uint8_t, 1500> buffer{};
    UdpReceived reply = net.sender.Receive(buffer, 2000ms);
    ASSERT_EQ(reply.status, UdpReceiveStatus::Datagram);
    const auto decoded = net::DecodeArtPollReply(std::span(buffer).first(reply.size));
    ASSERT_TRUE(decoded.packet);
    EXPECT_EQ(decoded.packet->shortName, "Lumivane");
    EXPECT_EQ(decoded.packet->longName.rfind("Lumivane on ", 0), 0u) << decoded.packet->longName;
    EXPECT_EQ(decoded.packet->numPorts, 1);
    EXPECT_EQ(decoded.packet->netSwitch, 0);
    EXPECT_EQ(decoded.packet->subSwitch, 1);
    EXPECT_EQ(decoded.packet->swOut[0], 2);
    EXPECT_EQ(decoded.packet->ip, (std::array<std::uint8_t, 4>{127, 0, 0, 1}));

    for (int i = 0; i < 50; ++i)
        net.Send(poll);
    net.Frames(0);
    int replies = 0;
    while (net.sender.Receive(buffer, 200ms).status == UdpReceiveStatus::Datagram)
        ++replies;
    EXPECT_GE(replies, 1);
    EXPECT_LE(replies, net::ArtNetReceiver::PollRepliesPerSecond + 1);
    EXPECT_EQ(net.receiver.PollsAnswered() + net.receiver.PollsUnanswered(), 51u);
}

TEST(ReplyBudget, AFewAtOnceThenAsTheBudgetRefills)
{
    net::ReplyBudget budget(3);
    const auto at = [](double seconds) { return std::chrono::microseconds(static_cast<long long>(seconds * 1e6)); };
    struct Step {
        double time;
        bool taken;
    };
    const std::vector<Step> steps = {
        {1.0, true},  {1.0, true},   {1.0, true}, {1.0, false}, {1.1, false}, // a third of a second per reply
        {1.34, true}, {1.35, false}, {5.0, true}, {5.0, true},  {5.0, true},  {5.0, false}, // full again, not more
    };
    for (const Step& s : steps)
        EXPECT_EQ(budget.Take(at(s.time)), s.taken) << s.time;
}

} // namespace
