// The forwarder: where each target's datagrams go, what goes out for a frame
// and while no frame comes, the terminating packets at the end, and sends
// that fail.
#include "net/Cid.h"
#include "net/Forwarder.h"
#include "net/RateCap.h"
#include "net/ReadBack.h"
#include "net/UdpOutput.h"
#include "os/UdpPortUsers.h"
#include "support/UdpPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

using namespace net;
using namespace std::chrono_literals;

namespace {

// Records every datagram it is handed; sends to the addresses in `failing`
// fail.
struct FakeOutput : DatagramOutput {
    struct Sent {
        UdpAddress to;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Sent> sent;
    std::set<std::string> failing;
    bool Send(const UdpAddress& to, std::span<const std::uint8_t> datagram, std::string& error) override
    {
        if (failing.count(to.HostText())) {
            error = "Network is unreachable";
            return false;
        }
        sent.push_back({to, {datagram.begin(), datagram.end()}});
        return true;
    }
    std::vector<Sent> Take() { return std::exchange(sent, {}); }
};

UniverseAddress Named(const std::string& text)
{
    std::string error;
    auto named = ParseUniverseAddress(text, error);
    EXPECT_TRUE(named) << text << ": " << error;
    return named.value_or(UniverseAddress{});
}

ForwardTarget Target(const std::string& text)
{
    std::string error;
    const UniverseAddress named = Named(text);
    auto to = ForwardDestination(named, std::nullopt, error);
    EXPECT_TRUE(to) << text << ": " << error;
    return {named, to.value_or(UdpAddress{})};
}

UdpAddress Address(const std::string& text)
{
    const auto colon = text.rfind(':');
    auto address =
        UdpAddress::Parse(text.substr(0, colon), static_cast<std::uint16_t>(std::stoi(text.substr(colon + 1))));
    EXPECT_TRUE(address) << text;
    return address.value_or(UdpAddress{});
}

const SacnIdentity Identity{ParseCid("00112233-4455-6677-8899-aabbccddeeff").value(), "Lumivane on desk", 120};

SacnData Sacn(const FakeOutput::Sent& sent)
{
    const SacnDecoded decoded = DecodeSacnData(sent.bytes);
    EXPECT_TRUE(decoded.packet) << "not an sACN data packet to " << sent.to.Text();
    return decoded.packet.value_or(SacnData{});
}

ArtDmxData ArtDmx(const FakeOutput::Sent& sent)
{
    const ArtDmxDecoded decoded = DecodeArtDmx(sent.bytes);
    EXPECT_TRUE(decoded.packet) << "not an ArtDmx packet to " << sent.to.Text();
    return decoded.packet.value_or(ArtDmxData{});
}

} // namespace

TEST(Forwarder, WhereEachTargetsDatagramsGo)
{
    struct Case {
        const char* named;
        bool broadcasts; // whether --iface's interface has the broadcast address 10.0.0.255
        const char* to; // empty: refused
    };
    const Case cases[] = {
        {"sacn:7@127.0.0.1:6000", false, "127.0.0.1:6000"},
        {"sacn:7@127.0.0.1", false, "127.0.0.1:5568"},
        {"sacn:7@[::1]:6000", false, "[::1]:6000"},
        {"sacn:7", false, "239.255.0.7:5568"}, // the universe's multicast group
        {"sacn:300:6000", false, "239.255.1.44:6000"},
        {"sacn:63999", false, "239.255.249.255:5568"},
        {"artnet:1@127.0.0.1:6001", true, "127.0.0.1:6001"},
        {"artnet:0.1.2", true, "10.0.0.255:6454"}, // the interface's broadcast address
        {"artnet:0.1.2:6001", true, "10.0.0.255:6001"},
        {"artnet:1", false, ""}, // no interface named: refused, not guessed
    };
    for (const Case& c : cases) {
        std::string error;
        const auto broadcast = c.broadcasts ? std::optional(UdpAddress::V4(10, 0, 0, 255)) : std::nullopt;
        const auto to = ForwardDestination(Named(c.named), broadcast, error);
        ASSERT_EQ(to.has_value(), *c.to != '\0') << c.named;
        if (!to) {
            EXPECT_NE(error.find("--iface"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(to->Text(), c.to) << c.named;
    }
}

TEST(Forwarder, EveryFrameGoesToEveryTargetAtOnce)
{
    FakeOutput out;
    std::vector<std::string> said;
    Forwarder forwarder({Target("sacn:7@127.0.0.1:6000"), Target("artnet:0.1.2@127.0.0.2:6001"), Target("sacn:9")},
                        Identity, out, [&](const std::string& s) { said.push_back(s); });
    for (int frame = 0; frame < 300; ++frame) {
        const std::vector<std::uint8_t> slots(24, static_cast<std::uint8_t>(frame));
        forwarder.Frame(slots, std::chrono::microseconds(frame * 22'727));
        const auto sent = out.Take();
        ASSERT_EQ(sent.size(), 3u) << "frame " << frame;

        EXPECT_EQ(sent[0].to, Address("127.0.0.1:6000"));
        const SacnData first = Sacn(sent[0]);
        EXPECT_EQ(first.universe, 7);
        EXPECT_EQ(first.slots, slots);
        EXPECT_EQ(first.sequence, static_cast<std::uint8_t>(frame));
        EXPECT_EQ(first.priority, 120);
        EXPECT_EQ(first.sourceName, "Lumivane on desk");
        EXPECT_EQ(first.cid, Identity.cid);
        EXPECT_FALSE(first.terminated);

        EXPECT_EQ(sent[1].to, Address("127.0.0.2:6001"));
        const ArtDmxData art = ArtDmx(sent[1]);
        EXPECT_EQ(art.portAddress, 0x12);
        EXPECT_EQ(art.slots, slots);
        EXPECT_EQ(art.sequence, frame % 255 + 1);
        EXPECT_EQ(art.physical, 0);

        EXPECT_EQ(sent[2].to, Address("239.255.0.9:5568"));
        EXPECT_EQ(Sacn(sent[2]).universe, 9);
        // Each universe counts its own sequence.
        EXPECT_EQ(Sacn(sent[2]).sequence, first.sequence);
    }
    EXPECT_TRUE(said.empty());
}

TEST(Forwarder, AFrameWithoutSlotsGoesOutAsSacnOnly)
{
    FakeOutput out;
    Forwarder forwarder({Target("sacn:7@127.0.0.1"), Target("artnet:1@127.0.0.1")}, Identity, out,
                        [](const std::string&) {});
    forwarder.Frame({}, 0us);
    const auto sent = out.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(Sacn(sent[0]).slots.empty());
}

TEST(Forwarder, WithoutFramesSacnKeepsAliveThenTerminatesAndResumes)
{
    FakeOutput out;
    Forwarder forwarder({Target("sacn:7@127.0.0.1"), Target("artnet:1@127.0.0.1")}, Identity, out,
                        [](const std::string&) {});
    const std::vector<std::uint8_t> levels{1, 2, 3, 4};
    forwarder.Frame(levels, 10s);
    out.Take();

    struct Step {
        std::chrono::microseconds at;
        std::size_t packets; // sACN only: Art-Net sends frames alone
        bool terminated;
    };
    const Step steps[] = {
        {10s + 999ms, 0, false}, {11s, 1, false}, // the last frame again
        {11s + 500ms, 0, false}, {12s, 1, false}, {12s + 500ms, 3, true}, // the line is gone
        {20s, 0, false}, // terminated once only
    };
    for (const Step& s : steps) {
        forwarder.Tick(s.at);
        const auto sent = out.Take();
        ASSERT_EQ(sent.size(), s.packets) << s.at.count();
        for (const auto& datagram : sent) {
            const SacnData packet = Sacn(datagram);
            EXPECT_EQ(packet.terminated, s.terminated) << s.at.count();
            EXPECT_EQ(packet.slots, levels);
        }
    }

    // The line is back: sending resumes, and the end terminates again.
    forwarder.Frame(levels, 30s);
    ASSERT_EQ(out.Take().size(), 2u);
    forwarder.End(31s);
    const auto end = out.Take();
    ASSERT_EQ(end.size(), 3u);
    std::uint8_t sequence = Sacn(end[0]).sequence;
    for (const auto& datagram : end) {
        EXPECT_TRUE(Sacn(datagram).terminated);
        EXPECT_EQ(Sacn(datagram).sequence, sequence++);
    }
    forwarder.End(31s);
    EXPECT_TRUE(out.Take().empty()) << "a terminated stream says nothing more";
}

TEST(Forwarder, AFailingSendIsCountedAndSaidOnceAndTheOthersGoOn)
{
    FakeOutput out;
    out.failing = {"127.0.0.9"};
    std::vector<std::string> said;
    Forwarder forwarder({Target("sacn:7@127.0.0.9:6000"), Target("artnet:1@127.0.0.1")}, Identity, out,
                        [&](const std::string& s) { said.push_back(s); });
    for (int frame = 0; frame < 5; ++frame)
        forwarder.Frame(std::vector<std::uint8_t>(2, 7), std::chrono::milliseconds(frame * 25));
    EXPECT_EQ(out.Take().size(), 5u); // the Art-Net target got every frame
    EXPECT_EQ(forwarder.Failed(), 5u);
    EXPECT_EQ(forwarder.Sent(), 5u);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0],
              "cannot send sacn:7 to 127.0.0.9:6000: Network is unreachable (said once; the forwarding "
              "goes on)");

    forwarder.End(1s); // three more terminating packets fail
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], "8 of 13 datagrams could not be sent");
}

namespace {

// The times frames went out, as the cap allowed them.
std::vector<std::chrono::microseconds> SentTimes(RateCap& cap, const std::vector<std::chrono::microseconds>& frames)
{
    std::vector<std::chrono::microseconds> sent;
    for (const auto at : frames) {
        if (cap.Allows(at)) {
            cap.Sent(at);
            sent.push_back(at);
        }
    }
    return sent;
}

// The most sends in any second (t - 1 s, t].
std::size_t MostInASecond(const std::vector<std::chrono::microseconds>& sent)
{
    std::size_t most = 0;
    for (std::size_t first = 0, last = 0; last < sent.size(); ++last) {
        while (sent[last] - sent[first] >= 1s)
            ++first;
        most = std::max(most, last - first + 1);
    }
    return most;
}

} // namespace

// Lines at or under the cap, with jitter and a pause: every frame goes out
// the moment it comes.
TEST(RateCap, ALineWithinTheCapPassesUntouched)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> jitter(-5'000, 5'000);
    struct Case {
        const char* line;
        int cap;
        std::chrono::microseconds spacing;
        bool jitters;
    };
    const Case cases[] = {
        {"44 Hz, the top rate", 44, 22'727us, false},
        {"44 Hz, 5 ms of jitter", 44, 22'727us, true},
        {"30 Hz under a cap of 44", 44, 33'333us, true},
        {"10 Hz at a cap of 10", 10, 100'000us, true},
    };
    for (const Case& c : cases) {
        RateCap cap(c.cap);
        std::vector<std::chrono::microseconds> frames;
        // The line pauses 40 ms halfway and goes on from there.
        for (int i = 0; i < 2000; ++i)
            frames.push_back(10s + i * c.spacing + (i >= 1000 ? 40ms : 0ms) +
                             std::chrono::microseconds(c.jitters ? jitter(random) : 0));
        EXPECT_EQ(SentTimes(cap, frames), frames) << c.line;
    }
}

// A line at its top rate for minutes, with now and then a frame read late
// (the machine busy for a moment): every frame still goes out at once. A
// late frame moves the schedule later; under the default cap (the line's
// own top rate) a line no faster than that brings it back. With a cap a
// hair below the line (a whole 44 where the line sends 44.0 at 22,727.27 us
// and the cap rounded its spacing up to 22,728 us), the schedule slid later
// at every frame until frames were held.
TEST(RateCap, ALineAtItsTopRateWithLateFramesStaysUntouchedForMinutes)
{
    struct Case {
        const char* line;
        std::optional<int> cap;
        std::chrono::nanoseconds period;
    };
    const Case cases[] = {
        {"512 slots at the line's top rate, default cap", std::nullopt, 22'668'000ns},
        {"a whole 44 a second, default cap", std::nullopt, 22'727'273ns},
        {"a whole 44 a second, a cap of 44", 44, 22'727'273ns},
    };
    for (const Case& c : cases) {
        RateCap cap(c.cap);
        std::vector<std::chrono::microseconds> frames;
        // 20,000 frames, 7.5 minutes; every 250th read 8 ms late.
        for (int i = 0; i < 20'000; ++i)
            frames.push_back(10s + std::chrono::duration_cast<std::chrono::microseconds>(i * c.period) +
                             (i % 250 == 249 ? 8ms : 0ms));
        const auto sent = SentTimes(cap, frames);
        EXPECT_EQ(sent.size(), frames.size()) << c.line;
        EXPECT_EQ(sent, frames) << c.line;
    }
}

// Faster lines and floods: what goes out keeps to the cap, over any second
// (one frame early at most) and over the whole run, and uses it.
TEST(RateCap, AFasterLineOrAFloodIsHeldToTheCap)
{
    struct Case {
        const char* line;
        int cap;
        std::chrono::microseconds spacing;
    };
    const Case cases[] = {
        {"a short-frame line at 800 Hz", 44, 1'250us},
        {"a flood, a frame every 20 us", 44, 20us},
        {"50 Hz over a cap of 44", 44, 20'000us},
        {"44 Hz over a cap of 5", 5, 22'727us},
    };
    for (const Case& c : cases) {
        RateCap cap(c.cap);
        std::vector<std::chrono::microseconds> frames;
        for (auto at = 0us; at < 3s; at += c.spacing)
            frames.push_back(at);
        const auto sent = SentTimes(cap, frames);
        EXPECT_LE(MostInASecond(sent), static_cast<std::size_t>(c.cap) + 1) << c.line;
        EXPECT_LE(sent.size(), static_cast<std::size_t>(3 * c.cap) + 1) << c.line;
        EXPECT_GE(sent.size(), static_cast<std::size_t>(3 * c.cap) * 9 / 10) << c.line;
    }
}

TEST(Forwarder, AFrameOverTheCapIsHeldTheNewestReplacesItAndItGoesOutWhenDue)
{
    FakeOutput out;
    // 10 frames a second: one every 100 ms, up to 50 ms early.
    Forwarder forwarder({Target("sacn:7@127.0.0.1"), Target("artnet:1@127.0.0.1")}, Identity, out,
                        [](const std::string&) {}, 10);
    const auto levels = [](std::uint8_t value) { return std::vector<std::uint8_t>(4, value); };
    struct Step {
        std::chrono::microseconds at;
        int frame; // the frame read then, or 0 for a tick
        int sentFrame; // the frame that goes out then, or 0
        std::optional<std::chrono::microseconds> due; // NextDue after the step
    };
    const Step steps[] = {
        {1000ms, 1, 1, std::nullopt}, // at once
        {1010ms, 2, 0, 1050ms}, // over the cap: held
        {1020ms, 3, 0, 1050ms}, // replaces frame 2
        {1049ms, 0, 0, 1050ms},
        {1050ms, 0, 3, std::nullopt}, // the newest, when due
        {1150ms, 4, 4, std::nullopt}, // due by then: at once
        {1400ms, 5, 5, std::nullopt}, // a late frame sends at once
        {1460ms, 6, 6, std::nullopt}, // 40 ms early: within the allowance
        {1500ms, 7, 0, 1550ms}, // held
        {1700ms, 8, 7, 1750ms}, // no tick in time: the held frame first, then this one held
        {1750ms, 0, 8, std::nullopt},
    };
    std::uint8_t sequence = 0;
    for (const Step& s : steps) {
        if (s.frame)
            forwarder.Frame(levels(static_cast<std::uint8_t>(s.frame)), s.at);
        else
            forwarder.Tick(s.at);
        const auto sent = out.Take();
        EXPECT_EQ(forwarder.NextDue(), s.due) << s.at.count();
        if (!s.sentFrame) {
            EXPECT_TRUE(sent.empty()) << s.at.count();
            continue;
        }
        ASSERT_EQ(sent.size(), 2u) << s.at.count();
        EXPECT_EQ(Sacn(sent[0]).slots, levels(static_cast<std::uint8_t>(s.sentFrame))) << s.at.count();
        EXPECT_EQ(Sacn(sent[0]).sequence, sequence++) << "held frames use no sequence number";
        EXPECT_EQ(ArtDmx(sent[1]).slots, levels(static_cast<std::uint8_t>(s.sentFrame))) << s.at.count();
    }
}

// A run that ends while the cap holds a frame sends it first: the targets
// end on the levels the line ended with, as the dump's last line shows them.
TEST(Forwarder, AFrameStillHeldWhenTheRunEndsGoesOutBeforeTheTerminatingPackets)
{
    FakeOutput out;
    Forwarder forwarder({Target("sacn:7@127.0.0.1"), Target("artnet:1@127.0.0.1")}, Identity, out,
                        [](const std::string&) {}, 10);
    forwarder.Frame(std::vector<std::uint8_t>(4, 1), 1000ms);
    forwarder.Frame(std::vector<std::uint8_t>(4, 2), 1010ms); // held until 1050 ms
    ASSERT_EQ(out.Take().size(), 2u);
    forwarder.End(1020ms);
    const auto end = out.Take();
    ASSERT_EQ(end.size(), 2u + 3u);
    // The sACN target's frame and its three terminating packets, then the
    // Art-Net target's frame.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Sacn(end[i]).slots, std::vector<std::uint8_t>(4, 2)) << i;
        EXPECT_EQ(Sacn(end[i]).terminated, i > 0) << i;
    }
    EXPECT_EQ(ArtDmx(end[4]).slots, std::vector<std::uint8_t>(4, 2));
}

// Whether the universe read would receive a target, on a machine with a
// loopback that carries no multicast (as the system sets it up) and an
// interface 10.0.0.5 that broadcasts to 10.0.0.255.
TEST(ReadsBack, TheTargetsTheUniverseReadReceives)
{
    InterfaceAddress loopback{"lo", 1, UdpAddress::V4(127, 0, 0, 1), std::nullopt, true, true, false};
    InterfaceAddress ethernet{"eth0", 2, UdpAddress::V4(10, 0, 0, 5), UdpAddress::V4(10, 0, 0, 255), true, false, true};
    const std::vector<InterfaceAddress> interfaces{loopback, ethernet};
    struct Case {
        const char* read;
        const char* target;
        bool received;
    };
    const Case cases[] = {
        {"sacn:7@127.0.0.1:6000", "sacn:7@127.0.0.1:6000", true},
        {"sacn:7@127.0.0.1:6000", "sacn:7@127.0.0.1:6001", false}, // another port
        {"sacn:7@127.0.0.1:6000", "sacn:8@127.0.0.1:6000", false}, // another universe
        {"sacn:7@127.0.0.1:6000", "artnet:7@127.0.0.1:6000", false}, // another protocol
        {"sacn:7@127.0.0.1:6000", "sacn:7@127.0.0.2:6000", false}, // not the address read on
        {"sacn:7@127.0.0.1:6000", "sacn:7@0.0.0.0:6000", true}, // stays on the machine
        {"sacn:7@[::1]:6000", "sacn:7@[::1]:6000", true},
        // The group: joined on the interface read on if it carries multicast.
        {"sacn:7", "sacn:7", true},
        {"sacn:7@10.0.0.5", "sacn:7", true},
        {"sacn:7@10.0.0.5", "sacn:7@239.255.0.7", true},
        {"sacn:7@127.0.0.1", "sacn:7", false},
        {"sacn:7@[::1]", "sacn:7@[ff18::83:0:0:7]", true},
        // Every address: the machine's own, the loopback net, the broadcasts.
        {"sacn:7", "sacn:7@10.0.0.5", true},
        {"sacn:7", "sacn:7@10.0.0.6", false}, // another machine
        {"artnet:1", "artnet:1@127.0.0.9", true},
        {"artnet:1", "artnet:1@10.0.0.255", true},
        {"artnet:1", "artnet:1@[::1]", false}, // read on IPv4 only
        // One address: its interface's broadcast, not another's.
        {"artnet:1@10.0.0.5", "artnet:0.0.1@10.0.0.255", true},
        {"artnet:1@127.0.0.1", "artnet:1@10.0.0.255", false},
        {"artnet:1@10.0.0.5", "artnet:1@127.0.0.1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadsBack(Named(c.read), Target(c.target), interfaces), c.received) << c.read << " / " << c.target;
}

// The bridge's sockets: bound to the loopback where every target of their
// family stays on this machine, so they are on no other interface. (A target
// elsewhere has them bound to every address, for the system to pick the
// interface by the route; not opened here, outside a network of the test's
// own.)
TEST(UdpOutput, SocketsForTargetsOnThisMachineAreBoundToTheLoopback)
{
    net::UdpOutput output;
    std::string error;
    ASSERT_TRUE(output.Open({UdpAddress::Loopback(UdpFamily::V4, 6454), UdpAddress::Loopback(UdpFamily::V6, 5568)},
                            std::nullopt, error))
        << error;
    std::set<std::pair<UdpFamily, std::uint16_t>> ports;
    for (const UdpAddress& from : output.SendingFrom())
        ports.insert({from.family, from.port});
    EXPECT_EQ(ports.size(), 2u) << "a socket of each family";
    for (const auto& [family, port] : ports) {
        auto bound = UdpSocketsBoundTo(family, port);
        ASSERT_TRUE(bound);
        for (UdpAddress& address : *bound)
            address.scopeId = 0; // Windows may tell ::1 with its interface
        EXPECT_EQ(*bound, std::vector<UdpAddress>{UdpAddress::Loopback(family, port)});
    }
}
