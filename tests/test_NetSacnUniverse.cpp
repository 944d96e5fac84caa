// One sACN universe's receiver rules and merge: scripts of packets from
// sources A, B, C... (their CIDs and names are their letters), then the
// verdict on each packet, the merge and each source's state.
#include "net/SacnUniverse.h"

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

// The universe under test and the one Dmx writes into its packets; OfUniverse changes it for
// packets meant to be refused.
constexpr std::uint16_t Universe = 7;

net::Cid CidOf(char source)
{
    // Fifteen bytes of 0x11 and the letter itself last, so 'A' ends in 0x41. Letters relies on
    // this to turn an id back into its letter.
    net::Cid cid{};
    cid.fill(0x11);
    cid[15] = static_cast<std::uint8_t>(source);
    return cid;
}

// A packet with its time of arrival. The time is no part of the packet: the tests hand it to
// Receive separately, which lets them play seconds of traffic without waiting.
struct Sent {
    Time at;
    net::SacnData packet;
};

Sent Dmx(Time at, char source, std::uint8_t sequence, Slots slots, std::uint8_t priority = 100)
{
    net::SacnData packet;
    packet.cid = CidOf(source);
    // The name is the same letter as in the CID; Letters accepts a sender only when both match.
    packet.sourceName = std::string(1, source);
    packet.sequence = sequence;
    packet.priority = priority;
    packet.universe = Universe;
    packet.slots = std::move(slots);
    return {at, packet};
}

// The default slots are at full level, so if a terminated packet's data were merged by mistake it
// would outdo the other levels in the script. PreviewDmx and Coded use the same default for the
// same reason.
Sent Ended(Time at, char source, std::uint8_t sequence, Slots slots = {255, 255})
{
    Sent sent = Dmx(at, source, sequence, std::move(slots));
    sent.packet.terminated = true;
    return sent;
}

Sent PreviewDmx(Time at, char source, std::uint8_t sequence, Slots slots = {255, 255})
{
    Sent sent = Dmx(at, source, sequence, std::move(slots));
    sent.packet.preview = true;
    return sent;
}

Sent Coded(Time at, char source, std::uint8_t sequence, std::uint8_t code, Slots slots = {255, 255})
{
    Sent sent = Dmx(at, source, sequence, std::move(slots));
    sent.packet.startCode = code;
    return sent;
}

// Takes a finished Sent by value, so it can wrap the result of the other helpers, as in
// OfUniverse(8, Dmx(...)).
Sent OfUniverse(std::uint16_t universe, Sent sent)
{
    sent.packet.universe = universe;
    return sent;
}

const char* StateName(net::SourceState state)
{
    switch (state) {
    case net::SourceState::Live:
        return "live";
    case net::SourceState::Lost:
        return "lost";
    case net::SourceState::Terminated:
        return "terminated";
    }
    // Reached only by a value that is none of the three states; the "?" then shows up in the
    // compared text.
    return "?";
}

// "A live, B lost".
std::string States(const std::vector<net::SourceFigures>& sources)
{
    std::string text;
    // Keeps the order in which the universe lists its sources, so the expected strings check that
    // order too. No sources give an empty string.
    for (const net::SourceFigures& source : sources)
        text += (text.empty() ? "" : ", ") + source.name + " " + StateName(source.state);
    return text;
}

// The letters of the sources merged: "AB"; '?' for one whose id and name
// are not those of one letter.
std::string Letters(const std::vector<net::MergedSender>& senders)
{
    std::string letters;
    for (const net::MergedSender& sender : senders) {
        char found = '?';
        // The id is compared in its text form, the only form MergedSender is compared in here. The
        // letters come out in merge order, so "AB" and "BA" are different results.
        for (char source = 'A'; source <= 'Z'; ++source)
            if (sender.id == net::CidText(CidOf(source)) && sender.name == std::string(1, source))
                found = source;
        letters += found;
    }
    return letters;
}

TEST(NetSacnUniverse, ReceiverRulesAndMerge)
{
    using enum Verdict;
    // Each case is a script run on a universe of its own. The sequence cases show that a packet 0
    // to 19 behind the last one is dropped and one 20 behind is taken. After 30, 11 is dropped,
    // yet 10 is still taken: a dropped packet does not become the new reference, or 10 would be
    // just one behind.
    const struct {
        const char* what;
        std::vector<Sent> packets;
        // One verdict per packet, in order. Terminated comes before the sequence check: sequence 9
        // after 9 ends the stream instead of being an error. Preview packets do move the sequence
        // on, so levels with the number of the preview before them are a SequenceError.
        std::vector<Verdict> verdicts;
        // Empty when the packets alone bring about the result. The limit is inclusive: after a
        // packet at 0, a check at 2499 ms finds the source live and one at 2500 ms finds it lost.
        std::optional<Time> checkAt; // a loss check after the packets
        // Only sources at the highest priority count, and among them each slot takes the largest
        // value. {10, 200, 30} and {50, 100} at 120 give {50, 200, 30}; the 255 sent at priority
        // 90 has no say.
        Slots merged;
        std::string mergedFrom;
        // Empty when no source was taken on: a terminated packet from an unknown source and a
        // packet of another universe leave no entry, whereas a source heard only in preview is
        // listed as live.
        std::string states;
    } cases[] = {
        {"a source's first packet, whatever its sequence",
         {Dmx(0ms, 'A', 200, {1, 2})},
         {Levels},
         {},
         {1, 2},
         "A",
         "A live"},
        {"sequence: +1, equal, -1, wrap 255 to 0",
         {Dmx(0ms, 'A', 255, {1}), Dmx(1ms, 'A', 0, {2}), Dmx(2ms, 'A', 0, {3}), Dmx(3ms, 'A', 255, {4}),
          Dmx(4ms, 'A', 1, {5})},
         {Levels, Levels, SequenceError, SequenceError, Levels},
         {},
         {5},
         "A",
         "A live"},
        {"sequence: -19 dropped, -20 taken",
         {Dmx(0ms, 'A', 30, {1}), Dmx(1ms, 'A', 11, {2}), Dmx(2ms, 'A', 10, {3})},
         {Levels, SequenceError, Levels},
         {},
         {3},
         "A",
         "A live"},
        {"alive 2.499 s after its last packet", {Dmx(0ms, 'A', 1, {9})}, {Levels}, 2499ms, {9}, "A", "A live"},
        {"lost 2.5 s after its last packet", {Dmx(0ms, 'A', 1, {9})}, {Levels}, 2500ms, {}, "", "A lost"},
        {"lost on another source's packet",
         {Dmx(0ms, 'A', 1, {9}), Dmx(2500ms, 'B', 1, {4})},
         {Levels, Levels},
         {},
         {4},
         "B",
         "A lost, B live"},
        {"a lost source starts again, its sequence too",
         {Dmx(0ms, 'A', 5, {9}), Dmx(3s, 'A', 5, {8})},
         {Levels, Levels},
         {},
         {8},
         "A",
         "A live"},
        {"stream terminated: its data ignored, the source gone at once",
         {Dmx(0ms, 'A', 1, {10, 10}), Dmx(1ms, 'B', 1, {20}), Ended(2ms, 'B', 2, {255, 255})},
         {Levels, Levels, Terminated},
         {},
         {10, 10},
         "A",
         "A live, B terminated"},
        {"terminated whatever its sequence",
         {Dmx(0ms, 'A', 9, {1}), Ended(1ms, 'A', 9)},
         {Levels, Terminated},
         {},
         {},
         "",
         "A terminated"},
        {"the second and third terminated packets start nothing",
         {Dmx(0ms, 'A', 1, {1}), Ended(1ms, 'A', 2), Ended(2ms, 'A', 3), Ended(3ms, 'A', 4)},
         {Levels, Terminated, Terminated, Terminated},
         {},
         {},
         "",
         "A terminated"},
        {"a new packet after termination starts the source again",
         {Dmx(0ms, 'A', 1, {1}), Ended(1ms, 'A', 2), Dmx(2ms, 'A', 2, {7})},
         {Levels, Terminated, Levels},
         {},
         {7},
         "A",
         "A live"},
        {"terminated from a source never seen", {Ended(0ms, 'A', 1)}, {Terminated}, {}, {}, "", ""},
        {"preview data counted, not shown",
         {Dmx(0ms, 'A', 1, {1, 2}), PreviewDmx(1ms, 'A', 2, {255, 255, 255})},
         {Levels, Preview},
         {},
         {1, 2},
         "A",
         "A live"},
        {"preview data keeps its sequence and the source alive",
         {Dmx(0ms, 'A', 1, {1}), PreviewDmx(2s, 'A', 2), Dmx(4s, 'A', 2, {3})},
         {Levels, Preview, SequenceError},
         {},
         {1},
         "A",
         "A live"},
        {"a preview-only source merges nothing", {PreviewDmx(0ms, 'A', 1)}, {Preview}, {}, {}, "", "A live"},
        {"0xDD's per-slot priorities are no levels",
         {Dmx(0ms, 'A', 1, {1, 2}), Coded(1ms, 'A', 2, 0xDD, {200, 200})},
         {Levels, OtherStartCode},
         {},
         {1, 2},
         "A",
         "A live"},
        {"other start codes are no levels", {Coded(0ms, 'A', 1, 0x17)}, {OtherStartCode}, {}, {}, "", "A live"},
        {"another universe refused", {OfUniverse(8, Dmx(0ms, 'A', 1, {1}))}, {OtherUniverse}, {}, {}, "", ""},
        {"the highest priority wins",
         {Dmx(0ms, 'A', 1, {10, 20, 30}, 100), Dmx(1ms, 'B', 1, {5}, 150), Dmx(2ms, 'A', 2, {10, 20, 30}, 100)},
         {Levels, Levels, Levels},
         {},
         {5},
         "B",
         "A live, B live"},
        {"falling back when the higher one is lost",
         {Dmx(0ms, 'A', 1, {10, 20}, 100), Dmx(1ms, 'B', 1, {5}, 150), Dmx(2s, 'A', 2, {11, 21}, 100),
          Dmx(2501ms, 'A', 3, {12, 22}, 100)},
         {Levels, Levels, Levels, Levels},
         {},
         {12, 22},
         "A",
         "A live, B lost"},
        {"falling back when the higher one terminates",
         {Dmx(0ms, 'A', 1, {10}, 100), Dmx(1ms, 'B', 1, {5}, 150), Ended(2ms, 'B', 2)},
         {Levels, Levels, Terminated},
         {},
         {10},
         "A",
         "A live, B terminated"},
        {"a source that lowers its priority gives way",
         {Dmx(0ms, 'A', 1, {10}, 100), Dmx(1ms, 'B', 1, {5}, 150), Dmx(2ms, 'B', 2, {5}, 50)},
         {Levels, Levels, Levels},
         {},
         {10},
         "A",
         "A live, B live"},
        {"equal priorities: each slot its highest, as many slots as the longest",
         {Dmx(0ms, 'A', 1, {10, 200, 30}, 120), Dmx(1ms, 'B', 1, {50, 100}, 120), Dmx(2ms, 'C', 1, {255}, 90)},
         {Levels, Levels, Levels},
         {},
         {50, 200, 30},
         "AB",
         "A live, B live, C live"},
    };
    for (const auto& c : cases) {
        // A new universe for each case, so no sequence numbers, sources or merge carry over from
        // the one before.
        net::SacnUniverse universe(Universe);
        std::vector<Verdict> verdicts;
        for (const Sent& sent : c.packets) {
            const net::Receipt receipt = universe.Receive(sent.at, sent.packet, "10.0.0.1");
            verdicts.push_back(receipt.verdict);
            // A frame comes with every frame of levels taken, and with nothing else.
            EXPECT_EQ(receipt.frame.has_value(), receipt.verdict == Levels) << c.what;
            if (receipt.frame) {
                // The frame is compared at once, before the next packet changes the merge: it
                // carries the merge of all sources and not just the slots of the packet that
                // caused it.
                EXPECT_EQ(receipt.frame->slots, universe.Merged().slots) << c.what;
            }
        }
        // Merged takes no time, so with no further packet the passing of time has to be told
        // through Check for a silent source to leave the merge.
        if (c.checkAt)
            universe.Check(*c.checkAt);
        EXPECT_EQ(verdicts, c.verdicts) << c.what;
        EXPECT_EQ(universe.Merged().slots, c.merged) << c.what;
        EXPECT_EQ(Letters(universe.Merged().sources), c.mergedFrom) << c.what;
        // Without a check the states are asked for at 0 ms, before the later packets. A source
        // reported lost in such a case was therefore marked lost while a packet was being
        // received, not by this call.
        EXPECT_EQ(States(universe.Sources(c.checkAt.value_or(0ms))), c.states) << c.what;
    }
}

TEST(NetSacnUniverse, MergedFrameNamesTheWinningPriority)
{
    net::SacnUniverse universe(Universe);
    // Receive gets the time as its own argument; the one given to Dmx is left behind when only the
    // packet is passed on.
    universe.Receive(0ms, Dmx(0ms, 'A', 1, {1}, 80).packet, "10.0.0.1");
    // Both sources send the same level, so the slots cannot tell who won; only the priority and
    // the list of sources can.
    const auto receipt = universe.Receive(1ms, Dmx(1ms, 'B', 1, {1}, 130).packet, "10.0.0.2");
    ASSERT_TRUE(receipt.frame);
    EXPECT_EQ(receipt.frame->priority, 130);
    EXPECT_EQ(Letters(receipt.frame->sources), "B");
    EXPECT_EQ(universe.OtherUniverse(), 0u);
}

TEST(NetSacnUniverse, FiguresOfEachSource)
{
    net::SacnUniverse universe(Universe);
    // A: 44 frames a second for two seconds, one of them repeated, three
    // preview packets, two of 0xDD and one of 0x17; B: one frame, then
    // terminated. A packet of another universe.
    std::uint8_t sequence = 0;
    // The time of the last of the 88 frames. 22727 µs is a 44th of a second rounded down, so frame
    // 87 falls at 1,977,249 µs.
    const Time end = 87 * 22727us;
    for (int i = 0; i < 88; ++i) {
        const Time at = i * 22727us;
        // The sequence goes up before each packet that is meant to be accepted, whatever its kind,
        // since they share one sequence per source. A's 94 numbered packets stay well below the
        // wrap at 255.
        universe.Receive(at, Dmx(at, 'A', ++sequence, {1}, 120).packet, "192.168.0.5");
        // The same number sent again without an increment: this is the one sequence error expected
        // below, and it must not count as a frame.
        if (i == 40)
            universe.Receive(at, Dmx(at, 'A', sequence, {1}, 120).packet, "192.168.0.5");
        // True for i = 0, 30 and 60, which makes the three preview packets.
        if (i % 30 == 0)
            universe.Receive(at, PreviewDmx(at, 'A', ++sequence).packet, "192.168.0.5");
        if (i == 10 || i == 20)
            universe.Receive(at, Coded(at, 'A', ++sequence, 0xDD).packet, "192.168.0.5");
    }
    universe.Receive(end, Coded(end, 'A', ++sequence, 0x17).packet, "192.168.0.5");
    universe.Receive(end, Dmx(end, 'B', 1, {1}).packet, "[fe80::1]");
    // Ends B while its one frame is still recent, so its state comes from the terminated packet
    // and not from a timeout.
    universe.Receive(end, Ended(end, 'B', 2).packet, "[fe80::1]");
    universe.Receive(end, OfUniverse(9, Dmx(end, 'C', 1, {1})).packet, "10.0.0.9");

    const auto sources = universe.Sources(end);
    // The source C of universe 9 is not among them. It is an ASSERT because the two entries are
    // indexed below.
    ASSERT_EQ(sources.size(), 2u);
    const net::SourceFigures& a = sources[0];
    EXPECT_EQ(a.id, "11111111-1111-1111-1111-111111111141");
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(a.address, "192.168.0.5");
    // A's last packet, the one with start code 0x17, carries Dmx's default priority of 100. The
    // expected 120 shows that it did not replace the priority of the level frames.
    EXPECT_EQ(a.priority, 120);
    EXPECT_EQ(a.state, net::SourceState::Live);
    EXPECT_EQ(a.framesPerSecond, 44u);
    // Only the level frames taken: the repeat, the three preview packets and the three with other
    // start codes are left out, and each is counted in its own figure.
    EXPECT_EQ(a.frames, 88u);
    EXPECT_EQ(a.sequenceErrors, 1u);
    EXPECT_EQ(a.previewPackets, 3u);
    // Start code 0 has no entry, although 88 frames used it; the map holds only the other codes.
    EXPECT_EQ(a.startCodes, (std::map<std::uint8_t, std::uint64_t>{{0x17, 1}, {0xDD, 2}}));
    const net::SourceFigures& b = sources[1];
    EXPECT_EQ(b.address, "[fe80::1]");
    EXPECT_EQ(b.state, net::SourceState::Terminated);
    // The terminated packet carried slots as well, but is not counted as a frame.
    EXPECT_EQ(b.frames, 1u);
    EXPECT_EQ(universe.OtherUniverse(), 1u);
}

TEST(NetSacnUniverse, CidText)
{
    // Sixteen different bytes, so a swapped pair or a misplaced dash would show. The bytes are
    // written in order, two lowercase digits each, in groups of 4, 2, 2, 2 and 6 bytes.
    const net::Cid cid{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
    EXPECT_EQ(net::CidText(cid), "01234567-89ab-cdef-fedc-ba9876543210");
    EXPECT_EQ(net::CidText(net::Cid{}), "00000000-0000-0000-0000-000000000000");
}

// A flood of forged CIDs: the universe holds its bound of sources and counts
// the rest; once they are lost, their places go to new sources.
TEST(NetSacnUniverse, SourcesPerUniverseAreBounded)
{
    net::SacnUniverse universe(Universe);
    auto forged = [](std::size_t i) {
        net::SacnData packet = Dmx(0ms, 'A', 1, {1}).packet;
        // The index is spread over two bytes because one would repeat after 256 sources. 5000 is
        // 0x1388, giving 0x88, 0x13, which no index below 1000 produces.
        packet.cid[0] = static_cast<std::uint8_t>(i);
        packet.cid[1] = static_cast<std::uint8_t>(i >> 8);
        return packet;
    };
    // One packet per microsecond: all 1000 arrive within a millisecond, far inside the 2.5 s
    // limit, so no place becomes free and the first MaxSources senders keep theirs.
    for (std::size_t i = 0; i < 1000; ++i)
        universe.Receive(Time(i), forged(i), "10.0.0.66");
    EXPECT_EQ(universe.Sources(1ms).size(), net::SacnUniverse::MaxSources);
    EXPECT_EQ(universe.RefusedSources(), 1000 - net::SacnUniverse::MaxSources);
    EXPECT_EQ(universe.Receive(1ms, forged(5000), "10.0.0.66").verdict, Verdict::TooManySources);
    // A source already held is still heard.
    net::SacnData held = forged(3);
    // forged gives sequence 1, which this source has already used; without the step to 2 the
    // packet would be a SequenceError.
    held.sequence = 2;
    held.slots = {9};
    EXPECT_EQ(universe.Receive(1s, held, "10.0.0.66").verdict, Verdict::Levels);

    // 2.5 s on, all but the one heard since are lost: a new source takes the
    // place of the one silent the longest.
    const auto receipt = universe.Receive(2600ms, Dmx(2600ms, 'Z', 1, {4, 4}).packet, "10.0.0.7");
    EXPECT_EQ(receipt.verdict, Verdict::Levels);
    // Still the full number: Z replaces one lost source, and the other lost ones stay listed until
    // their places are needed.
    EXPECT_EQ(universe.Sources(2600ms).size(), net::SacnUniverse::MaxSources);
    ASSERT_TRUE(receipt.frame);
    // Both sources have priority 100, so the slots merge by the highest: 9 against 4 in the first,
    // while the second comes from Z alone.
    EXPECT_EQ(receipt.frame->slots, (Slots{9, 4}));
    // Z comes first although the other source was held long before it: it took over the place of
    // the sender heard at 0 µs, ahead of the place of forged(3).
    EXPECT_EQ(
        receipt.frame->sources,
        (std::vector<net::MergedSender>{{net::CidText(CidOf('Z')), "Z"}, {net::CidText(held.cid), held.sourceName}}));
}

} // namespace
