// The network receivers on loopback, fed by a test socket with datagrams our
// encoders make: what becomes a frame with its sender, what is refused and
// counted, and the answer to ArtPoll. Unicast to 127.0.0.1 and ::1 only.
#include "net/ArtNetReceiver.h"
#include "net/SacnReceiver.h"
#include "net/SharedPortWatch.h"
#include "os/UdpPortUsers.h"
#include "os/UdpSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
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

// The frame as the receiver's universe took it: the senders it names, and
// the priority they share (-1 for none).
Taken TakenOf(const DmxFrame& f)
{
    std::vector<net::MergedSender> senders;
    for (const FrameOrigin& o : f.senders)
        senders.push_back({o.id, o.name});
    return {f.startCode.value_or(0), Bytes(f.slots.begin(), f.slots.end()), senders,
            f.senders.empty() ? -1 : f.senders.front().priority};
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
                100ms, [&](const DmxFrame& f) { frames.push_back(TakenOf(f)); }));
        }
        // Whatever else is on its way.
        receiver.Receive(50ms,
                         [&](const DmxFrame& f) { frames.push_back(TakenOf(f)); });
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

// A sender's name comes out of the receiver safe to show, in the merged
// frame and in a packet of another start code alike: a line end or an escape
// in it would break the dump's lines or act on a terminal.
TEST(SacnReceiver, ASendersNameComesOutPrintable)
{
    Loopback<net::SacnReceiver> net("sacn:7@127.0.0.1");
    net::SacnData levels = Sacn(1, {1});
    levels.sourceName = "X\nY\x1b[2J";
    net::SacnData other = Sacn(2, {2});
    other.sourceName = levels.sourceName;
    other.startCode = 0xDD;
    net.Send(net::EncodeSacnData(levels));
    net.Send(net::EncodeSacnData(other));
    const auto frames = net.Frames(2);
    ASSERT_EQ(frames.size(), 2u);
    for (const auto& frame : frames)
        EXPECT_EQ(frame.senders, (std::vector<net::MergedSender>{{DeskCid, "X?Y?[2J"}})) << int(frame.startCode);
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

// An address no interface of this machine has: both protocols refuse it
// when they open, in both families, rather than wait for what cannot come.
TEST(UniverseReceiver, AnAddressNoInterfaceHasIsRefusedAtOpen)
{
    const struct {
        const char* named;
        const char* error;
    } cases[] = {
        {"sacn:7@192.0.2.1:5568", "cannot listen on 192.0.2.1:5568: no interface has this address"},
        {"sacn:7@[2001:db8::1]", "cannot listen on [2001:db8::1]:5568: no interface has this address"},
        {"artnet:1@192.0.2.1", "cannot listen on 192.0.2.1:6454: no interface has this address"},
        {"artnet:1@[2001:db8::1]:6455", "cannot listen on [2001:db8::1]:6455: no interface has this address"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto named = net::ParseUniverseAddress(c.named, error);
        ASSERT_TRUE(named) << c.named << ": " << error;
        const auto receiver = net::MakeUniverseReceiver(*named);
        EXPECT_FALSE(receiver->Open(error)) << c.named;
        EXPECT_EQ(error, c.error) << c.named;
    }
}

// A receiver on an address whose interface carries neither multicast nor
// broadcast (the loopback as the system sets it up) can get only what is sent
// to that address: its socket is bound to the address, not to every address
// of the machine.
TEST(UniverseReceiver, OnAnInterfaceWithoutGroupsOrBroadcastTheAddressItselfIsBound)
{
    for (const char* named : {"sacn:7@127.0.0.1", "artnet:1@127.0.0.1", "sacn:7@[::1]", "artnet:1@[::1]"}) {
        std::string error;
        auto place = net::ParseUniverseAddress(named, error);
        ASSERT_TRUE(place) << named << ": " << error;
        place->port = 0; // one the system picks
        const auto address = UdpAddress::Parse(place->address, 0);
        ASSERT_TRUE(address) << named;
        const auto interface = FindInterfaceAddress(*address);
        if (!interface || interface->multicast || interface->broadcast)
            continue; // a loopback that carries groups (some systems) takes them, bound as they need
        const auto receiver = net::MakeUniverseReceiver(*place);
        ASSERT_TRUE(receiver->Open(error)) << named << ": " << error;
        const auto bound = UdpSocketsBoundTo(address->family, receiver->Port());
        ASSERT_TRUE(bound) << named;
        UdpAddress expected = *address;
        expected.port = receiver->Port();
        EXPECT_EQ(*bound, std::vector<UdpAddress>{expected}) << named;
    }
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

// Which sockets on a port take the unicast sent to the address a receiver
// listens on: its own and every other one bound to that address or to the
// any-address; one bound to another address does not.
TEST(SharedPortWatch, SocketsThatTakeUnicastToTheAddressListenedOn)
{
    const UdpAddress v4Loop = UdpAddress::V4(127, 0, 0, 1, 5568);
    const UdpAddress v4Any = UdpAddress::AnyV4(5568);
    const UdpAddress v4Other = UdpAddress::V4(10, 0, 0, 5, 5568);
    const UdpAddress v6Loop = *UdpAddress::Parse("::1", 5568);
    const UdpAddress v6Any = UdpAddress::AnyV6(5568);
    const struct {
        const char* what;
        std::vector<UdpAddress> bound;
        UdpAddress listened;
        std::size_t taking;
    } cases[] = {
        {"ours alone, bound to the any-address (Linux)", {v4Any}, v4Loop, 1},
        {"ours alone, bound to the address (Windows)", {v4Loop}, v4Loop, 1},
        {"a second on the same address", {v4Loop, v4Loop}, v4Loop, 2},
        {"a second on the any-address", {v4Any, v4Any}, v4Loop, 2},
        {"one on another address of the machine", {v4Loop, v4Other}, v4Loop, 1},
        {"listening on the any-address: every one", {v4Any, v4Other, v4Loop}, v4Any, 3},
        {"another port", {v4Any, UdpAddress::AnyV4(6454)}, v4Loop, 1},
        {"IPv6 beside IPv6", {v6Any, v6Loop}, v6Loop, 2},
        {"an IPv4 socket does not take IPv6", {v6Any, v4Any}, v6Loop, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(net::SocketsTakingUnicastTo(c.bound, c.listened), c.taking) << c.what;
}

// The watch over looks at the sockets it is shown: what it says at open, at
// each look a period apart, and the notice that stands meanwhile.
TEST(SharedPortWatch, SaysWhenThePortBecomesSharedAndWhenItNoLongerIs)
{
    using namespace std::chrono;
    const UdpAddress ours = UdpAddress::V4(127, 0, 0, 1, 5568);
    const std::string shared = "port 5568 is shared with another socket on this machine: senders that send unicast "
                               "to 127.0.0.1:5568 may be missing here (multicast arrives in full)";
    const std::string alone = "port 5568 is no longer shared: every sender's unicast arrives here again";
    std::optional<std::vector<UdpAddress>> table = std::vector<UdpAddress>{UdpAddress::AnyV4(5568)};
    net::SharedPortWatch watch([&](UdpFamily family, std::uint16_t port) {
        EXPECT_EQ(family, UdpFamily::V4);
        EXPECT_EQ(port, 5568);
        return table;
    });
    EXPECT_EQ(watch.Start(ours, "multicast", 0s), std::nullopt);
    EXPECT_EQ(watch.Notice(), "");

    const auto other = UdpAddress::V4(127, 0, 0, 1, 5568);
    const auto alongside = std::vector<UdpAddress>{UdpAddress::AnyV4(5568), other};
    const struct {
        const char* what;
        seconds at;
        std::optional<std::vector<UdpAddress>> table;
        std::optional<std::string> said;
        std::string notice;
    } steps[] = {
        {"another socket came, but no period has passed", 1s, alongside, std::nullopt, ""},
        {"a period on: shared", 2s, alongside, shared, shared},
        {"still shared: nothing new", 4s, alongside, std::nullopt, shared},
        {"the system cannot tell: the last answer stands", 6s, std::nullopt, std::nullopt, shared},
        {"the other has gone, too soon to look", 7s, std::vector<UdpAddress>{UdpAddress::AnyV4(5568)}, std::nullopt,
         shared},
        {"it has gone", 8s, std::vector<UdpAddress>{UdpAddress::AnyV4(5568)}, alone, ""},
        {"one on another address shares nothing", 10s,
         std::vector<UdpAddress>{UdpAddress::AnyV4(5568), UdpAddress::V4(10, 0, 0, 5, 5568)}, std::nullopt, ""},
    };
    for (const auto& step : steps) {
        table = step.table;
        EXPECT_EQ(watch.Check(step.at), step.said) << step.what;
        EXPECT_EQ(watch.Notice(), step.notice) << step.what;
    }

    // Shared at once: said at the start; what arrives in full as the socket
    // gets it, and the any-address named as the machine's port.
    table = std::vector<UdpAddress>{UdpAddress::AnyV6(6454), UdpAddress::AnyV6(6454)};
    net::SharedPortWatch artNet([&](UdpFamily, std::uint16_t) { return table; });
    const std::string artNetShared = "port 6454 is shared with another socket on this machine: senders that send "
                                     "unicast to port 6454 of this machine may be missing here";
    EXPECT_EQ(artNet.Start(UdpAddress::AnyV6(6454), "", 0s), artNetShared);
    EXPECT_EQ(artNet.Notice(), artNetShared);
}

// Two receivers on one port of 127.0.0.1 (or ::1), the first on a port the
// system picked: the second says at once that the port is shared, the first
// finds it out while it reads; when the second has gone, the first says so.
TEST(UniverseReceiver, TwoReceiversOnOnePortBothSayItIsShared)
{
    for (const char* named : {"sacn:7@127.0.0.1", "artnet:1@[::1]"}) {
        SCOPED_TRACE(named);
        std::string error;
        auto place = net::ParseUniverseAddress(named, error);
        ASSERT_TRUE(place) << error;
        place->port = 0;
        const auto first = net::MakeUniverseReceiver(*place);
        ASSERT_TRUE(first->Open(error)) << error;
        EXPECT_EQ(first->TakeNews(), std::vector<std::string>{});
        EXPECT_EQ(first->SharedPortNotice(), "");

        place->port = first->Port();
        const std::string where = first->Where();
        // sACN joins its group where the loopback carries multicast (Windows).
        const auto loopback = FindInterfaceAddress(*UdpAddress::Parse(place->address));
        const bool group = place->protocol == net::UniverseAddress::Sacn && loopback && loopback->multicast;
        const std::string shared = "port " + std::to_string(first->Port()) +
            " is shared with another socket on this machine: senders that send unicast to " + where +
            " may be missing here" + (group ? " (multicast arrives in full)" : "");
        // Until `wanted` is said or ten seconds (five looks) have passed.
        const auto readUntilSaid = [&](const std::string& wanted) {
            std::vector<std::string> said;
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (std::find(said.begin(), said.end(), wanted) == said.end() &&
                   std::chrono::steady_clock::now() < deadline) {
                EXPECT_TRUE(first->Receive(100ms, [](const DmxFrame&) {}));
                for (std::string& line : first->TakeNews())
                    said.push_back(std::move(line));
            }
            return said;
        };
        {
            const auto second = net::MakeUniverseReceiver(*place);
            ASSERT_TRUE(second->Open(error)) << error;
            EXPECT_EQ(second->TakeNews(), std::vector<std::string>{shared});
            EXPECT_EQ(second->SharedPortNotice(), shared);
            EXPECT_EQ(readUntilSaid(shared), std::vector<std::string>{shared});
            EXPECT_EQ(first->SharedPortNotice(), shared);
        }
        const std::string alone = "port " + std::to_string(first->Port()) +
            " is no longer shared: every sender's unicast arrives here again";
        EXPECT_EQ(readUntilSaid(alone), std::vector<std::string>{alone});
        EXPECT_EQ(first->SharedPortNotice(), "");
    }
}

} // namespace
