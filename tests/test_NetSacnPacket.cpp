// The sACN data packet: the bytes the encoder writes, what the decoder takes
// and every reason it refuses a datagram.
#include "net/SacnPacket.h"
#include "net/WireFields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using net::SacnRefusal;

// A data packet written out by hand, field by field as the layout gives it:
// universe 7, priority 100, sequence 9, source name "Desk", CID 0x10..0x1F,
// start code 0, then `slots`.
Bytes HandMade(const Bytes& slots)
{
    // Everything that depends on the slot count comes from n. The packet is 126 + n bytes long, so
    // each length below is 126 + n less the offset where its layer starts.
    const auto n = static_cast<std::uint16_t>(slots.size());
    // The two lambdas split a 16-bit value high byte first. With 513 slots the root length is 623,
    // or 0x26F, so 0x7000 | 623 goes out as 0x72, 0x6F: the length's upper bits share a byte with
    // the flags.
    const auto hi = [](unsigned v) { return static_cast<std::uint8_t>(v >> 8); };
    const auto lo = [](unsigned v) { return static_cast<std::uint8_t>(v); };
    Bytes b = {0x00, 0x10, 0x00, 0x00, 'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};
    // The root length counts from offset 16: with three slots 129 - 16 = 113, which is 110 + n.
    b.insert(b.end(), {hi(0x7000u | (110 + n)), lo(110 + n), 0, 0, 0, 4});
    for (std::uint8_t i = 0; i < 16; ++i)
        b.push_back(static_cast<std::uint8_t>(0x10 + i));
    // The framing layer starts at offset 38, after 22 bytes of root layer and CID, hence 88 + n:
    // 91 for three slots.
    b.insert(b.end(), {hi(0x7000u | (88 + n)), lo(88 + n), 0, 0, 0, 2});
    const Bytes name = {'D', 'e', 's', 'k'};
    b.insert(b.end(), name.begin(), name.end());
    // The name's bytes are already in b, so they are taken off the 64 again: "Desk" is followed by
    // 60 zeros, and the priority lands at offset 108.
    b.resize(b.size() + 64 - name.size(), 0);
    // In order: priority, two bytes of synchronization address, sequence, options, two bytes of
    // universe.
    b.insert(b.end(), {100, 0, 0, 9, 0, 0, 7});
    // The DMP length counts from offset 115, so it is 11 + n. The property value count is 1 + n
    // because the start code counts as a value too.
    b.insert(b.end(), {hi(0x7000u | (11 + n)), lo(11 + n), 0x02, 0xA1, 0, 0, 0, 1, hi(1 + n), lo(1 + n), 0});
    b.insert(b.end(), slots.begin(), slots.end());
    return b;
}

net::SacnData Sample()
{
    // The fields get values that differ from one another, and the 16-bit ones have two different
    // bytes, so a swapped field or byte order shows up. The three option flags keep their
    // defaults, which the encoding test expects to give an options byte of 0.
    net::SacnData p;
    for (std::uint8_t i = 0; i < 16; ++i)
        p.cid[i] = static_cast<std::uint8_t>(0xA0 + i);
    p.sourceName = "Lumivane on stage-left";
    p.priority = 150;
    p.syncAddress = 0x1234;
    p.sequence = 0xAB;
    p.universe = 0x0102;
    p.startCode = 0;
    p.slots = {1, 2, 3};
    return p;
}

std::uint16_t At16(const Bytes& b, std::size_t at)
{
    // Network order, high byte first: 0x12, 0x34 reads as 0x1234. There is no bounds check, so
    // callers assert the size of b before they read.
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}

TEST(NetSacnPacket, EncodesEachFieldAtItsOffset)
{
    const Bytes b = net::EncodeSacnData(Sample());
    // 126 bytes up to and including the start code, plus three slots. It is an ASSERT because the
    // checks below index the buffer directly.
    ASSERT_EQ(b.size(), 129u);
    const Bytes head = {0x00, 0x10, 0x00, 0x00, 'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 16), head);
    // The expected words are written as numbers rather than computed by the encoder's rules. The
    // three lengths are 129 - 16 = 113, 129 - 38 = 91 and 129 - 115 = 14.
    const struct {
        std::size_t at;
        std::uint16_t value;
    } words[] = {
        {16, 0x7000 | 113}, // root flags and length
        {18, 0x0000},       {20, 0x0004}, // root vector
        {38, 0x7000 | 91}, // framing flags and length
        {40, 0x0000},       {42, 0x0002}, // framing vector
        {109, 0x1234}, // synchronization address
        {113, 0x0102}, // universe
        {115, 0x7000 | 14}, // DMP flags and length
        {117, 0x02A1}, // DMP vector, address and data type
        {119, 0x0000}, // first property address
        {121, 0x0001}, // address increment
        {123, 4}, // start code and three slots
    };
    for (const auto& w : words)
        EXPECT_EQ(At16(b, w.at), w.value) << "offset " << w.at;
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(b[22 + i], 0xA0 + i);
    // The name is 22 bytes long and starts at 44, so its padding runs from 66 up to the priority
    // at 108: 64 - 22 = 42 zeros.
    const std::string name(b.begin() + 44, b.begin() + 44 + 22);
    EXPECT_EQ(name, "Lumivane on stage-left");
    EXPECT_EQ(Bytes(b.begin() + 66, b.begin() + 108), Bytes(42, 0)); // NUL-padded
    EXPECT_EQ(b[108], 150); // priority
    EXPECT_EQ(b[111], 0xAB); // sequence
    EXPECT_EQ(b[112], 0); // options
    EXPECT_EQ(Bytes(b.begin() + 125, b.end()), (Bytes{0, 1, 2, 3}));
}

TEST(NetSacnPacket, EncodesTheOptionsAsBits)
{
    // Each flag is tried alone to pin its bit, then all together: 0x80 + 0x40 + 0x20 = 0xE0.
    const struct {
        bool preview, terminated, forceSync;
        std::uint8_t options;
    } cases[] = {
        {false, false, false, 0x00}, {true, false, false, 0x80}, {false, true, false, 0x40},
        {false, false, true, 0x20},  {true, true, true, 0xE0},
    };
    for (const auto& c : cases) {
        auto p = Sample();
        p.preview = c.preview;
        p.terminated = c.terminated;
        p.forceSync = c.forceSync;
        const Bytes b = net::EncodeSacnData(p);
        EXPECT_EQ(b[112], c.options);
        // The byte check above pins the encoder; decoding the same bytes shows that the decoder
        // reads the same bits, and that a set flag is no reason to refuse the packet.
        const auto back = net::DecodeSacnData(b);
        ASSERT_TRUE(back.packet);
        EXPECT_EQ(back.packet->preview, c.preview);
        EXPECT_EQ(back.packet->terminated, c.terminated);
        EXPECT_EQ(back.packet->forceSync, c.forceSync);
    }
}

TEST(NetSacnPacket, SizesFollowTheSlotCountUpTo512)
{
    // The 513th slot is dropped by the encoder: the size stays at 126 + 512 = 638, and the lengths
    // checked below must describe the shortened packet, or the decoder would refuse it.
    const struct {
        std::size_t slots, size;
    } cases[] = {{0, 126}, {1, 127}, {512, 638}, {513, 638}};
    for (const auto& c : cases) {
        auto p = Sample();
        p.slots.assign(c.slots, 0x55);
        const Bytes b = net::EncodeSacnData(p);
        ASSERT_EQ(b.size(), c.size) << c.slots << " slots";
        // For 512 slots the root length is 638 - 16 = 622, so the word is 0x726E. This case covers
        // lengths that no longer fit in the low byte.
        EXPECT_EQ(At16(b, 16), 0x7000 | (c.size - 16));
        EXPECT_EQ(At16(b, 38), 0x7000 | (c.size - 38));
        EXPECT_EQ(At16(b, 115), 0x7000 | (c.size - 115));
        // The count covers the start code and the slots: 513 for a full universe, 1 when there are
        // no slots.
        EXPECT_EQ(At16(b, 123), c.size - 125);
        const auto back = net::DecodeSacnData(b);
        ASSERT_TRUE(back.packet);
        EXPECT_EQ(back.packet->slots.size(), c.size - 126);
    }
}

TEST(NetSacnPacket, DecodesAHandMadePacket)
{
    // The input does not come from EncodeSacnData, so a mistake made alike in encoder and decoder
    // cannot cancel itself out here as it could in a round trip.
    const auto d = net::DecodeSacnData(HandMade({0, 128, 255}));
    ASSERT_TRUE(d.packet);
    const net::SacnData& p = *d.packet;
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(p.cid[i], 0x10 + i);
    EXPECT_EQ(p.sourceName, "Desk");
    EXPECT_EQ(p.priority, 100);
    EXPECT_EQ(p.syncAddress, 0);
    EXPECT_EQ(p.sequence, 9);
    EXPECT_FALSE(p.preview || p.terminated || p.forceSync);
    EXPECT_EQ(p.universe, 7);
    EXPECT_EQ(p.startCode, 0);
    EXPECT_EQ(p.slots, (Bytes{0, 128, 255}));

    // A packet with a start code and no slots is valid: 126 bytes, the shortest the decoder takes.
    const auto empty = net::DecodeSacnData(HandMade({}));
    ASSERT_TRUE(empty.packet);
    EXPECT_TRUE(empty.packet->slots.empty());
}

TEST(NetSacnPacket, RefusesWhatTheLayoutDoesNotAllow)
{
    // One byte of a good three-slot packet changed.
    const struct {
        const char* what;
        // Offset into the packet of the byte to replace. The good values nearby are 113 for the
        // root length, 91 for the framing length, 14 for the DMP length and 4 for the value count,
        // so the wrong lengths here are off by one.
        std::size_t at;
        std::uint8_t value;
        SacnRefusal refusal;
    } cases[] = {
        {"preamble size", 1, 0x11, SacnRefusal::BadIdentifier},
        {"post-amble size", 3, 0x01, SacnRefusal::BadIdentifier},
        {"packet identifier", 4, 'a', SacnRefusal::BadIdentifier},
        {"identifier's padding", 15, 0x01, SacnRefusal::BadIdentifier},
        {"root flags", 16, 0x60, SacnRefusal::BadLength},
        {"root length", 17, 112, SacnRefusal::BadLength},
        {"extended root vector", 21, 0x08, SacnRefusal::BadVector},
        {"framing length", 39, 92, SacnRefusal::BadLength},
        {"framing vector", 43, 0x01, SacnRefusal::BadVector},
        {"priority 201", 108, 201, SacnRefusal::BadPriority},
        {"universe 0", 114, 0, SacnRefusal::BadUniverse},
        {"universe 64000", 113, 0xFA, SacnRefusal::BadUniverse}, // 0xFA07
        {"DMP length", 116, 15, SacnRefusal::BadLength},
        {"DMP vector", 117, 0x01, SacnRefusal::BadVector},
        {"address and data type", 118, 0xA0, SacnRefusal::BadVector},
        {"first property address", 120, 0x01, SacnRefusal::BadVector},
        {"address increment", 122, 0x02, SacnRefusal::BadVector},
        {"property value count", 124, 3, SacnRefusal::BadLength},
    };
    for (const auto& c : cases) {
        // The packet is built afresh for each case, so exactly one byte is wrong and the refusal
        // can only be due to that byte.
        Bytes b = HandMade({1, 2, 3});
        b[c.at] = c.value;
        const auto d = net::DecodeSacnData(b);
        EXPECT_FALSE(d.packet) << c.what;
        EXPECT_EQ(d.refusal, c.refusal) << c.what;
    }
}

TEST(NetSacnPacket, RefusesDatagramsOfTheWrongSize)
{
    // 129 bytes. Dropping one leaves 128, still above the 126-byte minimum, so the shortened
    // packet is refused for lengths that disagree with the datagram and not as TooShort.
    const Bytes good = HandMade({1, 2, 3});
    Bytes longer = good;
    longer.push_back(4); // one byte more than every length says
    Bytes shorter = good;
    shorter.pop_back();
    Bytes slots513 = HandMade(Bytes(513, 1)); // consistent, but one slot too many
    const struct {
        const char* what;
        Bytes datagram;
        SacnRefusal refusal;
    } cases[] = {
        {"empty", {}, SacnRefusal::TooShort},
        {"header less a byte", Bytes(good.begin(), good.begin() + 125), SacnRefusal::TooShort},
        {"one byte more", longer, SacnRefusal::BadLength},
        {"one byte less", shorter, SacnRefusal::BadLength},
        {"513 slots", slots513, SacnRefusal::BadLength},
    };
    for (const auto& c : cases) {
        const auto d = net::DecodeSacnData(c.datagram);
        EXPECT_FALSE(d.packet) << c.what;
        EXPECT_EQ(d.refusal, c.refusal) << c.what;
    }
}

TEST(NetSacnPacket, TakesUniversesFrom1To63999AndPrioritiesTo200)
{
    // Both sides of each limit: universes 0 and 1, 63999 and 64000, priorities 200 and 201.
    // Priority 0 is valid, universe 0 is not.
    const struct {
        std::uint16_t universe;
        std::uint8_t priority;
        bool taken;
    } cases[] = {
        {0, 100, false},     {1, 100, true}, {63999, 100, true}, {64000, 100, false},
        {65535, 100, false}, {7, 0, true},   {7, 200, true},     {7, 201, false},
    };
    for (const auto& c : cases) {
        auto p = Sample();
        p.universe = c.universe;
        p.priority = c.priority;
        EXPECT_EQ(net::DecodeSacnData(net::EncodeSacnData(p)).packet.has_value(), c.taken)
            << c.universe << " at priority " << int(c.priority);
    }
}

TEST(NetSacnPacket, RoundTripsEveryField)
{
    auto full = Sample();
    full.slots.assign(512, 0);
    // The values wrap modulo 256, and as 7 is odd all 256 byte values occur, twice each over 512
    // slots. Slot 37, for instance, holds 259 - 256 = 3.
    for (std::size_t i = 0; i < full.slots.size(); ++i)
        full.slots[i] = static_cast<std::uint8_t>(i * 7);
    auto perSlotPriority = Sample();
    // A start code other than 0 passes through with its slots untouched; telling levels from other
    // data is not the decoder's job.
    perSlotPriority.startCode = net::SacnPerSlotPriorityCode;
    perSlotPriority.sequence = 255;
    perSlotPriority.preview = true;
    // The small end of the variable parts, no slots and no name, together with the highest
    // universe allowed.
    auto empty = Sample();
    empty.slots.clear();
    empty.sourceName.clear();
    empty.universe = 63999;
    for (const auto& p : {Sample(), full, perSlotPriority, empty}) {
        const auto d = net::DecodeSacnData(net::EncodeSacnData(p));
        ASSERT_TRUE(d.packet);
        const net::SacnData& q = *d.packet;
        EXPECT_EQ(q.cid, p.cid);
        EXPECT_EQ(q.sourceName, p.sourceName);
        EXPECT_EQ(q.priority, p.priority);
        EXPECT_EQ(q.syncAddress, p.syncAddress);
        EXPECT_EQ(q.sequence, p.sequence);
        EXPECT_EQ(q.preview, p.preview);
        EXPECT_EQ(q.universe, p.universe);
        EXPECT_EQ(q.startCode, p.startCode);
        EXPECT_EQ(q.slots, p.slots);
    }
}

TEST(NetSacnPacket, CutsTheSourceNameAtAWholeCharacterWithinItsField)
{
    const std::string a63(63, 'a');
    // The field has 64 bytes and the last is kept for the NUL, so at most 63 bytes of name are
    // sent. A character that would cross that limit is dropped whole: 61 letters and a three-byte
    // character make 64 bytes, so only the 61 letters go out. Bytes that are all continuation
    // bytes have no character start to go back to, and are cut at 63.
    const struct {
        std::string name, sent;
    } cases[] = {
        {std::string(62, 'a'), std::string(62, 'a')},
        {a63, a63},
        {std::string(64, 'a'), a63},
        {std::string(70, 'a'), a63},
        {std::string(62, 'a') + "\xC3\xA9", std::string(62, 'a')}, // é would end at byte 64
        {std::string(61, 'a') + "\xC3\xA9", std::string(61, 'a') + "\xC3\xA9"}, // é ends at byte 63
        {std::string(61, 'a') + "\xE2\x82\xAC", std::string(61, 'a')}, // € cut after its second byte
        {std::string(60, 'a') + "\xF0\x9F\x92\xA1" + "b", std::string(60, 'a')}, // a four-byte character
        {std::string(63, '\x80') + "\x80", std::string(63, '\x80')}, // no UTF-8: cut where it stands
    };
    for (const auto& c : cases) {
        auto p = Sample();
        p.sourceName = c.name;
        const Bytes b = net::EncodeSacnData(p);
        // Offset 107 is the last byte of the name field, 44 + 63.
        EXPECT_EQ(b[107], 0) << "the field ends in a NUL";
        const auto d = net::DecodeSacnData(b);
        ASSERT_TRUE(d.packet);
        EXPECT_EQ(d.packet->sourceName, c.sent) << c.name.size() << " bytes";
    }
}

TEST(NetSacnPacket, ReadsANameWithoutItsNulNoFurtherThanTheField)
{
    Bytes b = HandMade({1});
    // All 64 bytes are filled, leaving no terminator. Priority 100 is the letter 'd', so reading
    // one byte too far would give a name ending in "xd".
    std::fill(b.begin() + 44, b.begin() + 108, std::uint8_t{'x'}); // the priority ('d') follows
    const auto d = net::DecodeSacnData(b);
    ASSERT_TRUE(d.packet);
    EXPECT_EQ(d.packet->sourceName, std::string(64, 'x'));
}

TEST(NetSacnPacket, MulticastGroupOfAUniverse)
{
    // The universe's high and low bytes are the last two parts of the group: 63999 is 0xF9FF,
    // which gives 249 and 255. 256 shows that the high byte comes first.
    const struct {
        std::uint16_t universe;
        std::array<std::uint8_t, 4> group;
    } cases[] = {
        {1, {239, 255, 0, 1}},
        {7, {239, 255, 0, 7}},
        {256, {239, 255, 1, 0}},
        {63999, {239, 255, 249, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(net::SacnMulticastGroup(c.universe), c.group) << c.universe;
}

} // namespace
