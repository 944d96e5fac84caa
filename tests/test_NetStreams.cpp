// What a sender puts on the network for one universe, and when; and the CID
// it keeps.
#include "net/ArtDmxStream.h"
#include "net/Cid.h"
#include "net/SacnStream.h"

#include <gtest/gtest.h>

#include <vector>

using namespace net;
using namespace std::chrono_literals;
using std::chrono::microseconds;

namespace {

// EXPECT rather than ASSERT, because gtest's fatal checks need a function that returns void. A
// packet that does not decode is reported and comes back as a default SacnData.
SacnData Decoded(const std::vector<std::uint8_t>& bytes)
{
    const SacnDecoded decoded = DecodeSacnData(bytes);
    EXPECT_TRUE(decoded.packet.has_value());
    return decoded.packet.value_or(SacnData{});
}

SacnIdentity Identity()
{
    return {ParseCid("00112233-4455-6677-8899-aabbccddeeff").value(), "Lumivane on desk", 150};
}

const std::vector<std::uint8_t> Levels{10, 20, 30};

} // namespace

TEST(SacnStream, EachFrameGoesOutAtOnceWithIdentityAndTheNextSequence)
{
    SacnStream stream(Identity(), 7);
    // 300 frames go past the 8-bit wrap: frame 255 carries 255, frame 256 carries 0 and the last,
    // frame 299, carries 43.
    for (int i = 0; i < 300; ++i) {
        const SacnData sent = Decoded(stream.Frame(Levels, microseconds(i * 22'727)));
        ASSERT_EQ(sent.sequence, static_cast<std::uint8_t>(i)) << "frame " << i; // 0, 1, ... 255, 0, ...
        ASSERT_EQ(sent.slots, Levels);
        ASSERT_EQ(sent.universe, 7);
        ASSERT_EQ(sent.priority, 150);
        ASSERT_EQ(sent.sourceName, "Lumivane on desk");
        ASSERT_EQ(CidText(sent.cid), "00112233-4455-6677-8899-aabbccddeeff");
        ASSERT_FALSE(sent.terminated);
    }
}

TEST(SacnStream, WhatIsDueWithoutFrames)
{
    struct Case {
        microseconds sinceFrame;
        std::size_t packets;
        bool terminated;
    };
    // Both limits are tried one microsecond before and exactly on them. After 2,499,999 us a
    // single Due gives one repeat, not two, though two whole seconds have gone by; at 2.5 s no
    // keep-alive comes beside the terminating packets.
    const Case cases[] = {
        {0us, 0, false},
        {999'999us, 0, false},
        {1'000'000us, 1, false}, // the last frame again
        {2'499'999us, 1, false},
        {2'500'000us, 3, true}, // the line is gone: three terminating packets
    };
    for (const Case& c : cases) {
        SacnStream stream(Identity(), 1);
        stream.Frame(Levels, 5s);
        const Datagrams due = stream.Due(5s + c.sinceFrame);
        ASSERT_EQ(due.size(), c.packets) << c.sinceFrame.count();
        for (std::size_t i = 0; i < due.size(); ++i) {
            const SacnData sent = Decoded(due[i]);
            EXPECT_EQ(sent.terminated, c.terminated) << c.sinceFrame.count();
            EXPECT_EQ(sent.slots, Levels);
            EXPECT_EQ(sent.sequence, i + 1); // the sequence goes on after the frame's 0
        }
        EXPECT_EQ(stream.Live(), !c.terminated);
    }
}

TEST(SacnStream, KeepsAliveOnceASecondThenTerminatesOnceAndResumesWithTheNextFrame)
{
    SacnStream stream(Identity(), 1);
    stream.Frame(Levels, 0s);
    EXPECT_EQ(stream.Due(1s).size(), 1u);
    EXPECT_EQ(stream.Due(1500ms).size(), 0u); // the keep-alive counts as sent
    EXPECT_EQ(stream.Due(2s).size(), 1u);
    // The 2.5 s run from the frame at 0 s, not from the keep-alives at 1 s and 2 s; otherwise the
    // repeats would hold a dead line open.
    EXPECT_EQ(stream.Due(2500ms).size(), 3u);
    EXPECT_EQ(stream.Due(10s).size(), 0u); // terminated once only
    EXPECT_EQ(stream.End().size(), 0u);

    const SacnData back = Decoded(stream.Frame(Levels, 11s));
    EXPECT_FALSE(back.terminated);
    EXPECT_TRUE(stream.Live());
    // The stream is live here, unlike at the End above, so the terminating packets come at once
    // without waiting for the time limit.
    const Datagrams end = stream.End();
    ASSERT_EQ(end.size(), 3u);
    for (const auto& packet : end)
        EXPECT_TRUE(Decoded(packet).terminated);
}

TEST(ArtDmxStream, SequenceRunsOneTo255AndRoundAgainFromPortZero)
{
    ArtDmxStream stream(0x0123);
    for (int i = 0; i < 600; ++i) {
        const ArtDmxDecoded decoded = DecodeArtDmx(stream.Frame(Levels));
        ASSERT_TRUE(decoded.packet);
        // Zero is left out of the cycle: frame 254 carries 255 and frame 255 carries 1. In Art-Net
        // a sequence of 0 means that sequencing is off.
        ASSERT_EQ(decoded.packet->sequence, i % 255 + 1) << "frame " << i;
        ASSERT_EQ(decoded.packet->physical, 0);
        ASSERT_EQ(decoded.packet->portAddress, 0x0123);
        ASSERT_EQ(decoded.packet->startCode, 0);
        // Three slots go out padded to an even length.
        ASSERT_EQ(decoded.packet->slots, (std::vector<std::uint8_t>{10, 20, 30, 0}));
    }
}

TEST(Cid, TextAndBack)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // Length alone does not decide: the text ending in a hyphen has the right 36 characters and
    // four hyphens, but not in the right places, and the one ending in g has the right shape but
    // is not hex.
    const Case cases[] = {
        {"00112233-4455-6677-8899-aabbccddeeff", true},
        {"00112233-4455-6677-8899-AABBCCDDEEFF", true},
        {"00112233-4455-6677-8899-aabbccddeef", false},
        {"00112233-4455-6677-8899-aabbccddeeff0", false},
        {"001122334455-6677-8899-aabbccddeeff-", false},
        {"00112233-4455-6677-8899-aabbccddeefg", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const auto cid = ParseCid(c.text);
        ASSERT_EQ(cid.has_value(), c.valid) << c.text;
        if (cid) {
            std::string lower = c.text;
            // CidText writes lower case. The cast to unsigned char matters because std::tolower is
            // undefined for most negative values.
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_EQ(CidText(*cid), lower);
        }
    }
}

TEST(Cid, NewOnesAreVersionFourUuidsAndDiffer)
{
    const Cid a = NewCid();
    const Cid b = NewCid();
    EXPECT_NE(a, b);
    // The top four bits of byte 6 hold the UUID version, and the top two bits of byte 8 its
    // variant, binary 10.
    EXPECT_EQ(a[6] >> 4, 4);
    EXPECT_EQ(a[8] >> 6, 2);
    EXPECT_EQ(ParseCid(CidText(a)), a);
}
