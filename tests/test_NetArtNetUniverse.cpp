// One Art-Net Port-Address's receiver rules and merge: scripts of ArtDmx and
// ArtNzs packets from senders (an address and a physical port), then the
// verdict on each packet, the merge and each sender's state.
#include "net/ArtNetUniverse.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Time = std::chrono::microseconds;
using net::Verdict;
using Slots = std::vector<std::uint8_t>;

constexpr std::uint16_t PortAddress = 0x123; // 0.2.3

// One step of a script. The address stands beside the packet because Receive takes it as a
// separate argument.
struct Sent {
    Time at;
    std::string address;
    net::ArtDmxData packet;
};

// Sets no start code, so the packet keeps the default of ArtDmxData. Sequence 0 stands for a
// sender that does not number its packets.
Sent Dmx(Time at, std::string address, std::uint8_t sequence, Slots slots, std::uint8_t physical = 0)
{
    net::ArtDmxData packet;
    packet.sequence = sequence;
    packet.physical = physical;
    packet.portAddress = PortAddress;
    packet.slots = std::move(slots);
    return {at, std::move(address), packet};
}

// Slots of 255 make a leak visible: if these values reached the highest-takes-precedence merge,
// they would win over the small levels the cases expect.
Sent Nzs(Time at, std::string address, std::uint8_t sequence, std::uint8_t startCode)
{
    Sent sent = Dmx(at, std::move(address), sequence, {255, 255});
    sent.packet.startCode = startCode;
    return sent;
}

Sent OfPortAddress(std::uint16_t portAddress, Sent sent)
{
    sent.packet.portAddress = portAddress;
    return sent;
}

// The ids of the senders merged; an Art-Net sender has no name to give.
std::vector<std::string> Ids(const std::vector<net::MergedSender>& senders)
{
    std::vector<std::string> ids;
    // A sender with a name gets a text no expected list contains, so a name that turns up by
    // mistake fails the comparison.
    for (const net::MergedSender& sender : senders)
        ids.push_back(sender.name.empty() ? sender.id : sender.id + " named " + sender.name);
    return ids;
}

// "10.0.0.1 port 0 live, 10.0.0.2 port 0 lost".
std::string States(const std::vector<net::SourceFigures>& sources)
{
    // A state without an entry here makes at() throw, which fails the test instead of printing a
    // blank.
    static const std::map<net::SourceState, std::string> names{
        {net::SourceState::Live, "live"}, {net::SourceState::Lost, "lost"}, {net::SourceState::Terminated, "ended"}};
    std::string text;
    // Keeps the order in which Sources lists the senders, so the expected strings check that order
    // too.
    for (const net::SourceFigures& source : sources)
        text += (text.empty() ? "" : ", ") + source.id + " " + names.at(source.state);
    return text;
}

TEST(NetArtNetUniverse, ReceiverRulesAndMerge)
{
    using enum Verdict;
    const std::string x = "10.0.0.1", y = "10.0.0.2", z = "[fd00::3]";
    // The packets' times carry the loss cases. In "the third merged once one of the two is lost",
    // x was last heard at 0 ms: at 2100 ms it still holds its place and z is turned away, at 2500
    // ms it is lost and z takes the place, giving the higher of 20 and 40. In "sequencing turned
    // on and off", the 0 makes the universe forget 9, so 3 is taken although it is lower, and 2
    // after it is dropped.
    const struct {
        const char* what;
        std::vector<Sent> packets;
        std::vector<Verdict> verdicts;
        std::optional<Time> checkAt; // a loss check after the packets
        Slots merged;
        std::vector<std::string> mergedFrom;
        std::string states;
    } cases[] = {
        {"one sender", {Dmx(0ms, x, 1, {1, 2})}, {Levels}, {}, {1, 2}, {"10.0.0.1 port 0"}, "10.0.0.1 port 0 live"},
        {"two senders: each slot its highest, as many slots as the longest",
         {Dmx(0ms, x, 1, {10, 200}), Dmx(1ms, y, 1, {50, 100, 7})},
         {Levels, Levels},
         {},
         {50, 200, 7},
         {"10.0.0.1 port 0", "10.0.0.2 port 0"},
         "10.0.0.1 port 0 live, 10.0.0.2 port 0 live"},
        {"a third sender counted and ignored",
         {Dmx(0ms, x, 1, {10}), Dmx(1ms, y, 1, {20}), Dmx(2ms, z, 1, {255}), Dmx(3ms, x, 2, {11})},
         {Levels, Levels, ThirdSender, Levels},
         {},
         {20},
         {"10.0.0.1 port 0", "10.0.0.2 port 0"},
         "10.0.0.1 port 0 live, 10.0.0.2 port 0 live, [fd00::3] port 0 live"},
        {"the third merged once one of the two is lost",
         {Dmx(0ms, x, 1, {10}), Dmx(2s, y, 1, {20}), Dmx(2100ms, z, 1, {30}), Dmx(2500ms, z, 2, {40})},
         {Levels, Levels, ThirdSender, Levels},
         {},
         {40},
         {"10.0.0.2 port 0", "[fd00::3] port 0"},
         "10.0.0.1 port 0 lost, 10.0.0.2 port 0 live, [fd00::3] port 0 live"},
        {"two physical ports of one node are two senders",
         {Dmx(0ms, x, 1, {10, 0}, 0), Dmx(1ms, x, 1, {0, 10}, 1)},
         {Levels, Levels},
         {},
         {10, 10},
         {"10.0.0.1 port 0", "10.0.0.1 port 1"},
         "10.0.0.1 port 0 live, 10.0.0.1 port 1 live"},
        {"ArtNzs counted, no levels, no place in the merge",
         {Nzs(0ms, x, 0, 0x17), Dmx(1ms, y, 0, {1}), Dmx(2ms, z, 0, {2})},
         {OtherStartCode, Levels, Levels},
         {},
         {2},
         {"10.0.0.2 port 0", "[fd00::3] port 0"},
         "10.0.0.1 port 0 live, 10.0.0.2 port 0 live, [fd00::3] port 0 live"},
        {"sequence 0: no sequencing, every packet taken",
         {Dmx(0ms, x, 0, {1}), Dmx(1ms, x, 0, {2}), Dmx(2ms, x, 0, {3})},
         {Levels, Levels, Levels},
         {},
         {3},
         {"10.0.0.1 port 0"},
         "10.0.0.1 port 0 live"},
        {"sequence: equal and late dropped, 255 to 1 taken",
         {Dmx(0ms, x, 254, {1}), Dmx(1ms, x, 254, {2}), Dmx(2ms, x, 253, {3}), Dmx(3ms, x, 255, {4}),
          Dmx(4ms, x, 1, {5})},
         {Levels, SequenceError, SequenceError, Levels, Levels},
         {},
         {5},
         {"10.0.0.1 port 0"},
         "10.0.0.1 port 0 live"},
        {"sequencing turned on and off",
         {Dmx(0ms, x, 9, {1}), Dmx(1ms, x, 0, {2}), Dmx(2ms, x, 3, {3}), Dmx(3ms, x, 2, {4})},
         {Levels, Levels, Levels, SequenceError},
         {},
         {3},
         {"10.0.0.1 port 0"},
         "10.0.0.1 port 0 live"},
        {"alive 2.499 s after its last packet",
         {Dmx(0ms, x, 1, {9})},
         {Levels},
         2499ms,
         {9},
         {"10.0.0.1 port 0"},
         "10.0.0.1 port 0 live"},
        {"lost 2.5 s after its last packet", {Dmx(0ms, x, 1, {9})}, {Levels}, 2500ms, {}, {}, "10.0.0.1 port 0 lost"},
        {"another Port-Address refused", {OfPortAddress(0x124, Dmx(0ms, x, 1, {1}))}, {OtherUniverse}, {}, {}, {}, ""},
    };
    for (const auto& c : cases) {
        // A new universe for each case, as senders, sequences and merged levels would otherwise
        // carry over.
        net::ArtNetUniverse universe(PortAddress);
        std::vector<Verdict> verdicts;
        for (const Sent& sent : c.packets) {
            const net::Receipt receipt = universe.Receive(sent.at, sent.packet, sent.address);
            verdicts.push_back(receipt.verdict);
            // A frame comes with the verdict Levels and with no other: a refused, late or ignored
            // packet must not hand out levels.
            EXPECT_EQ(receipt.frame.has_value(), receipt.verdict == Levels) << c.what;
            if (receipt.frame) {
                // Compared inside the loop, because the next packet may change the merge.
                EXPECT_EQ(receipt.frame->slots, universe.Merged().slots) << c.what;
            }
        }
        // The two cases with a check sit 1 ms apart, at 2499 and 2500 ms, and so pin the limit: a
        // silence of exactly 2.5 s already counts as lost.
        if (c.checkAt)
            universe.Check(*c.checkAt);
        EXPECT_EQ(verdicts, c.verdicts) << c.what;
        EXPECT_EQ(universe.Merged().slots, c.merged) << c.what;
        EXPECT_EQ(Ids(universe.Merged().sources), c.mergedFrom) << c.what;
        // Without a check the time given is 0 ms, before some of the packets. The case with a lost
        // sender still expects "lost", so that state has to come from Receive and not from the
        // time passed here.
        EXPECT_EQ(States(universe.Sources(c.checkAt.value_or(0ms))), c.states) << c.what;
    }
}

TEST(NetArtNetUniverse, FiguresOfEachSender)
{
    net::ArtNetUniverse universe(PortAddress);
    universe.Receive(0ms, Dmx(0ms, "10.0.0.1", 1, {1}).packet, "10.0.0.1");
    // Repeats sequence 1, so it counts as a sequence error and not as a frame.
    universe.Receive(1ms, Dmx(1ms, "10.0.0.1", 1, {1}).packet, "10.0.0.1");
    // The three ArtNzs packets go on with sequences 2, 3 and 4. They add to the start codes but
    // leave the frames and the sequence errors at 1 each.
    universe.Receive(2ms, Nzs(2ms, "10.0.0.1", 2, 0xCC).packet, "10.0.0.1");
    universe.Receive(3ms, Nzs(3ms, "10.0.0.1", 3, 0xCC).packet, "10.0.0.1");
    universe.Receive(4ms, Nzs(4ms, "10.0.0.1", 4, 0x91).packet, "10.0.0.1");
    universe.Receive(5ms, Dmx(5ms, "10.0.0.2", 0, {1}).packet, "10.0.0.2");
    // The first two senders hold both places in the merge, so both packets of this one are
    // ignored.
    universe.Receive(6ms, Dmx(6ms, "10.0.0.3", 0, {1}).packet, "10.0.0.3");
    universe.Receive(7ms, Dmx(7ms, "10.0.0.3", 0, {1}).packet, "10.0.0.3");
    // Counted for the universe as a whole; its sender gets no entry, which leaves three in the
    // list.
    universe.Receive(8ms, OfPortAddress(7, Dmx(8ms, "10.0.0.4", 0, {1})).packet, "10.0.0.4");

    const auto senders = universe.Sources(8ms);
    // Stops the test here if the count is off, since the lines below index up to 2.
    ASSERT_EQ(senders.size(), 3u);
    EXPECT_EQ(senders[0].address, "10.0.0.1");
    EXPECT_EQ(senders[0].frames, 1u);
    EXPECT_EQ(senders[0].framesPerSecond, 1u);
    EXPECT_EQ(senders[0].sequenceErrors, 1u);
    EXPECT_EQ(senders[0].startCodes, (std::map<std::uint8_t, std::uint64_t>{{0x91, 1}, {0xCC, 2}}));
    EXPECT_EQ(senders[0].priority, std::nullopt);
    EXPECT_EQ(senders[2].id, "10.0.0.3 port 0");
    EXPECT_EQ(senders[2].frames, 0u);
    EXPECT_EQ(senders[2].ignoredFrames, 2u);
    EXPECT_EQ(universe.OtherUniverse(), 1u);
}

TEST(NetArtNetUniverse, SendersAreBounded)
{
    net::ArtNetUniverse universe(PortAddress);
    for (int i = 0; i < 300; ++i)
        universe.Receive(Time(i), Dmx(0ms, "", 0, {1}, static_cast<std::uint8_t>(i / 256)).packet,
                         "10.0.1." + std::to_string(i % 256));
    EXPECT_EQ(universe.Sources(1ms).size(), net::ArtNetUniverse::MaxSources);
    // Each sender sends one packet, so those listed and those refused add up to 300. The loop must
    // run past MaxSources for this to test anything.
    EXPECT_EQ(universe.RefusedSources(), 300 - net::ArtNetUniverse::MaxSources);
}

} // namespace
