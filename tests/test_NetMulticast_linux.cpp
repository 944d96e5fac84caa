// An sACN universe read through its multicast group, only ever inside a
// network namespace of the test's own (support/PrivateNetwork.h): sources
// send our encoded packets to 239.255.0.7:5568 on the loopback interface,
// and the network source of "sacn:7@127.0.0.1" joins the group there and
// shows the merge of what they send.
#include "net/SacnPacket.h"
#include "os/UdpSocket.h"
#include "source/NetworkSource.h"

#include "support/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

void ExpectPassedOrSkip(const PrivateNetworkRun& run)
{
    if (run.outcome == PrivateNetworkOutcome::Unavailable)
        GTEST_SKIP() << run.reason;
    EXPECT_EQ(run.outcome, PrivateNetworkOutcome::Passed) << run.reason;
}

const UdpAddress Loopback = UdpAddress::V4(127, 0, 0, 1);
const UdpAddress Universe7Group = UdpAddress::V4(239, 255, 0, 7, 5568);

// One sACN source: its CID, name and priority, sending to the universe's
// group on the loopback interface with its own sequence.
class GroupSource {
public:
    GroupSource(std::uint8_t cidByte, std::string name, std::uint8_t priority)
    {
        FPacket.cid.fill(cidByte);
        FPacket.sourceName = std::move(name);
        FPacket.priority = priority;
        FPacket.universe = 7;
        EXPECT_TRUE(FSocket.Open(Loopback)) << FSocket.Error();
        EXPECT_TRUE(FSocket.SetMulticastInterface(Loopback)) << FSocket.Error();
        EXPECT_TRUE(FSocket.SetMulticastHops(1)) << FSocket.Error();
        EXPECT_TRUE(FSocket.SetMulticastLoopback(true)) << FSocket.Error();
    }

    void Send(Bytes slots, bool terminated = false)
    {
        FPacket.slots = std::move(slots);
        FPacket.terminated = terminated;
        ++FPacket.sequence;
        EXPECT_TRUE(FSocket.SendTo(net::EncodeSacnData(FPacket), Universe7Group)) << FSocket.Error();
    }
    void Terminate() { Send(FPacket.slots, true); }

private:
    UdpSocket FSocket;
    net::SacnData FPacket;
};

struct Shown {
    Bytes levels;
    std::string sender;
};

// The network source for "sacn:7@127.0.0.1", started.
class Universe7 {
public:
    Universe7()
    {
        std::string error;
        EXPECT_EQ(FSource.Start(error), FrameSource::StartResult::Started) << error;
    }

    // The next frame of levels shown, read for up to two seconds; an empty
    // one when none came.
    Shown Next()
    {
        std::optional<Shown> shown;
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        while (!shown && std::chrono::steady_clock::now() < deadline) {
            EXPECT_TRUE(FSource.Read(
                [&](const DmxFrame& frame) {
                    if (!shown && frame.startCode == 0)
                        shown = Shown{Bytes(frame.slots.begin(), frame.slots.end()),
                                      frame.senders.empty() ? "" : frame.senders.front().name};
                }, FrameSource::MaxWait));
        }
        if (!shown)
            ADD_FAILURE() << "no frame came through the group";
        return shown.value_or(Shown{});
    }

    NetworkSource& Source() { return FSource; }

private:
    NetworkSource FSource{"sacn:7@127.0.0.1"};
};

TEST(SacnMulticast, TheUniverseIsReadThroughItsGroup)
{
    ExpectPassedOrSkip(RunInPrivateNetwork([] {
        Universe7 universe;
        EXPECT_EQ(universe.Source().Name(), "sACN universe 7 on 127.0.0.1:5568");
        GroupSource desk(0x11, "Desk", 100);
        for (std::uint8_t level : {10, 20, 30}) {
            desk.Send({level, 1, 2});
            const Shown shown = universe.Next();
            EXPECT_EQ(shown.levels, (Bytes{level, 1, 2}));
            EXPECT_EQ(shown.sender, "Desk");
        }
        const auto senders = universe.Source().Senders();
        ASSERT_TRUE(senders);
        ASSERT_EQ(senders->size(), 1u);
        EXPECT_EQ((*senders)[0].frames, 3u);
        EXPECT_EQ((*senders)[0].origin.priority, 100);
    }));
}

// Two sources on the group, each sending in turn: the levels shown after
// each packet.
TEST(SacnMulticast, SourcesOfTheGroupAreMergedByPriorityThenHighestLevel)
{
    ExpectPassedOrSkip(RunInPrivateNetwork([] {
        Universe7 universe;
        GroupSource main(0x21, "Main", 150), backup(0x22, "Backup", 100), equal(0x23, "Equal", 150);

        main.Send({100, 0, 50});
        EXPECT_EQ(universe.Next().levels, (Bytes{100, 0, 50}));
        // A lower priority changes nothing, however high its levels.
        backup.Send({255, 255, 255});
        EXPECT_EQ(universe.Next().levels, (Bytes{100, 0, 50}));
        // The same priority: each slot takes the higher of the two.
        equal.Send({10, 200, 60});
        EXPECT_EQ(universe.Next().levels, (Bytes{100, 200, 60}));
        main.Send({120, 5, 5});
        EXPECT_EQ(universe.Next().levels, (Bytes{120, 200, 60}));
        // Both higher sources end their streams: the lower one's levels come
        // back with its next packet.
        main.Terminate();
        equal.Terminate();
        backup.Send({7, 8, 9});
        EXPECT_EQ(universe.Next().levels, (Bytes{7, 8, 9}));

        const auto senders = universe.Source().Senders();
        ASSERT_TRUE(senders);
        ASSERT_EQ(senders->size(), 3u);
        for (const SenderFigures& s : *senders)
            EXPECT_EQ(s.terminated, s.origin.name != "Backup") << s.origin.name;
    }));
}

// Two receivers of the universe on 5568: each gets every packet of the
// group, and each says that the port is shared, naming the unicast to
// 127.0.0.1:5568 as what may be missing and the group's as arriving in full.
TEST(SacnMulticast, TwoReceiversOnThePortEachGetTheWholeGroupAndSayThePortIsShared)
{
    ExpectPassedOrSkip(RunInPrivateNetwork([] {
        Universe7 first, second;
        GroupSource desk(0x31, "Desk", 100);
        for (std::uint8_t level : {10, 20, 30}) {
            desk.Send({level, 5});
            EXPECT_EQ(first.Next().levels, (Bytes{level, 5}));
            EXPECT_EQ(second.Next().levels, (Bytes{level, 5}));
        }
        const std::string shared = "port 5568 is shared with another socket on this machine: senders that send "
                                   "unicast to 127.0.0.1:5568 may be missing here (multicast arrives in full)";
        EXPECT_EQ(second.Source().TakeNews(), std::vector<std::string>{shared});
        EXPECT_EQ(second.Source().Notice(), shared);
        // The first found it out at its next look, while it read.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (first.Source().Notice().empty() && std::chrono::steady_clock::now() < deadline)
            first.Source().Read([](const DmxFrame&) {},
                                FrameSource::MaxWait);
        EXPECT_EQ(first.Source().Notice(), shared);
    }));
}

} // namespace

// The groups the system has joined on the loopback interface, as
// /proc/net/igmp lists them (each group's address as eight hex digits, its
// bytes in the host's order).
std::string LoopbackGroups()
{
    std::ifstream igmp("/proc/net/igmp");
    std::string line, groups;
    bool onLoopback = false;
    while (std::getline(igmp, line)) {
        if (!line.empty() && line[0] != '\t' && line[0] != ' ')
            onLoopback = line.find("\tlo") != std::string::npos || line.find(" lo") != std::string::npos;
        else if (onLoopback)
            groups += line + "\n";
    }
    return groups;
}

// Outside any namespace of its own: the machine's loopback as the system
// sets it up carries no multicast, so reading "sacn:7@127.0.0.1" there
// joins no group; what is sent to 127.0.0.1 still arrives.
TEST(SacnMulticast, NoGroupIsJoinedOnAnInterfaceWithoutMulticast)
{
    const std::optional<InterfaceAddress> loopback = FindInterfaceAddress(Loopback);
    if (!loopback || loopback->multicast)
        GTEST_SKIP() << "this machine's loopback carries multicast";
    UdpSocket probe; // a port nobody listens on, for the receiver to take
    ASSERT_TRUE(probe.Open(Loopback)) << probe.Error();
    const std::string port = std::to_string(probe.LocalAddress().port);
    probe.Close();
    NetworkSource source("sacn:7@127.0.0.1:" + port);
    std::string error;
    ASSERT_EQ(source.Start(error), FrameSource::StartResult::Started) << error;
    EXPECT_EQ(LoopbackGroups().find("0700FFEF"), std::string::npos) << LoopbackGroups();
    source.Stop();
}
