// Art-Net packets: ArtDmx and ArtNzs, ArtPoll and ArtPollReply written and
// read as the layout says, every reason a datagram is refused, and the texts
// of Port-Addresses.
#include "net/ArtNetPacket.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using net::ArtOpCode;
using net::ArtRefusal;

// The eight bytes every Art-Net packet begins with. The closing zero belongs to them, so the
// OpCode starts at offset 8.
const Bytes Id = {'A', 'r', 't', '-', 'N', 'e', 't', 0};

// Takes the first part by value and appends to that copy, so the shared Id stays as it is.
Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An ArtDmx by hand: sequence 5, physical 2, Port-Address 0x1234, length 4.
Bytes HandMadeDmx()
{
    // The byte order differs by field. The OpCode at 8 and the Port-Address at 14 have the low
    // byte first, so 0x1234 is 0x34, 0x12; the version at 10 and the length at 16 have the high
    // byte first. Sequence and physical are at 12 and 13, and the slots begin at 18. Tests below
    // change bytes by these offsets.
    return Join(Id, {0x00, 0x50, 0x00, 14, 5, 2, 0x34, 0x12, 0x00, 0x04, 10, 20, 30, 40});
}

TEST(NetArtNetPacket, EncodesArtDmxAndArtNzs)
{
    net::ArtDmxData dmx;
    dmx.sequence = 5;
    dmx.physical = 2;
    dmx.portAddress = 0x1234;
    dmx.slots = {1, 2, 3};
    // An odd count is padded with a zero slot to an even length.
    EXPECT_EQ(net::EncodeArtDmx(dmx), Join(Id, {0x00, 0x50, 0x00, 0x0E, 5, 2, 0x34, 0x12, 0x00, 0x04, 1, 2, 3, 0}));

    // The start code alone picks the packet type: 0 gives ArtDmx, OpCode 0x5000, any other here
    // ArtNzs, 0x5100. The copy still has physical 2, which is not sent.
    net::ArtDmxData nzs = dmx;
    nzs.startCode = 0xCC; // travels where "physical" stands
    EXPECT_EQ(net::EncodeArtDmx(nzs), Join(Id, {0x00, 0x51, 0x00, 0x0E, 5, 0xCC, 0x34, 0x12, 0x00, 0x04, 1, 2, 3, 0}));
}

// The length is rounded up to an even number, is at least 2 and stops at 512: no slots still send
// two zeros, three send four, and of 513 the last is dropped.
TEST(NetArtNetPacket, SendsAnEvenLengthOf2To512)
{
    const struct {
        std::size_t slots, length;
    } cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 4}, {511, 512}, {512, 512}, {513, 512}};
    for (const auto& c : cases) {
        net::ArtDmxData p;
        // A value other than zero, so that padding can be told from the slots given.
        p.slots.assign(c.slots, 0x77);
        const Bytes b = net::EncodeArtDmx(p);
        // 18 bytes of header come before the slots.
        ASSERT_EQ(b.size(), 18 + c.length) << c.slots << " slots";
        EXPECT_EQ(b[16] << 8 | b[17], static_cast<int>(c.length));
        const auto d = net::DecodeArtDmx(b);
        ASSERT_TRUE(d.packet);
        // Decoding cannot tell padding from slots, so the zeros come back as slots: one slot of
        // 0x77 returns as 0x77, 0.
        Bytes expected(std::min<std::size_t>(c.slots, 512), 0x77);
        expected.resize(c.length, 0);
        EXPECT_EQ(d.packet->slots, expected);
    }
}

TEST(NetArtNetPacket, DecodesAHandMadeArtDmxAndArtNzs)
{
    const auto d = net::DecodeArtDmx(HandMadeDmx());
    ASSERT_TRUE(d.packet);
    EXPECT_EQ(d.packet->sequence, 5);
    EXPECT_EQ(d.packet->physical, 2);
    EXPECT_EQ(d.packet->startCode, 0);
    EXPECT_EQ(d.packet->portAddress, 0x1234);
    EXPECT_EQ(d.packet->slots, (Bytes{10, 20, 30, 40}));

    // The same packet turned into an ArtNzs by two bytes: the OpCode's high byte, and offset 13,
    // which now holds the start code. No byte is left for physical, so it is reported as 0.
    Bytes nzs = HandMadeDmx();
    nzs[9] = 0x51;
    nzs[13] = 0x91;
    const auto n = net::DecodeArtDmx(nzs);
    ASSERT_TRUE(n.packet);
    EXPECT_EQ(n.packet->startCode, 0x91);
    EXPECT_EQ(n.packet->physical, 0);

    Bytes trailing = HandMadeDmx();
    trailing.push_back(99); // bytes past the length are not slots
    ASSERT_TRUE(net::DecodeArtDmx(trailing).packet);
    EXPECT_EQ(net::DecodeArtDmx(trailing).packet->slots.size(), 4u);
}

TEST(NetArtNetPacket, RefusesWhatTheArtDmxLayoutDoesNotAllow)
{
    const Bytes good = HandMadeDmx();
    // Bytes of the good packet changed: {offset, value}.
    const auto with = [&](std::initializer_list<std::pair<std::size_t, std::uint8_t>> changes) {
        // Starts from a fresh copy for each row, so changes do not add up. The offsets are not
        // checked and must lie within the packet's 22 bytes.
        Bytes b = good;
        for (const auto& [at, value] : changes)
            b[at] = value;
        return b;
    };
    // The rows stand just past the limits: 17 bytes where the header needs 18, version 13 where 14
    // is the lowest, Port-Address 32768. A length of 6 is even and in range, but only four slots
    // follow. An ArtNzs with start code 0 is refused by its OpCode, since such data belongs in an
    // ArtDmx.
    const struct {
        const char* what;
        Bytes datagram;
        ArtRefusal refusal;
    } cases[] = {
        {"empty", {}, ArtRefusal::TooShort},
        {"header less a byte", Bytes(good.begin(), good.begin() + 17), ArtRefusal::TooShort},
        {"ID", with({{6, 'T'}}), ArtRefusal::BadIdentifier},
        {"ID without its NUL", with({{7, ' '}}), ArtRefusal::BadIdentifier},
        {"ArtPoll's OpCode", with({{9, 0x20}}), ArtRefusal::BadOpCode},
        {"OpCode high byte first", with({{8, 0x50}, {9, 0x00}}), ArtRefusal::BadOpCode},
        {"ArtNzs of start code 0", with({{9, 0x51}, {13, 0}}), ArtRefusal::BadOpCode},
        {"version 13", with({{11, 13}}), ArtRefusal::BadVersion},
        {"Port-Address 32768", with({{15, 0x80}, {14, 0x00}}), ArtRefusal::BadPortAddress},
        {"length 0", with({{17, 0}}), ArtRefusal::BadLength},
        {"odd length", with({{17, 3}}), ArtRefusal::BadLength},
        {"length beyond the datagram", with({{17, 6}}), ArtRefusal::BadLength},
        {"length 514", with({{16, 0x02}, {17, 0x02}}), ArtRefusal::BadLength},
    };
    for (const auto& c : cases) {
        const auto d = net::DecodeArtDmx(c.datagram);
        EXPECT_FALSE(d.packet) << c.what;
        EXPECT_EQ(d.refusal, c.refusal) << c.what;
    }
}

TEST(NetArtNetPacket, TakesPortAddressesTo32767AndNewerVersions)
{
    // The Port-Address is net * 256 + subUni, so 0x7F and 0xFF make 32767 and 0x80 and 0x00 make
    // 32768, one too many. The version is compared as one 16-bit number: 1, 0 is 256 and passes,
    // though its low byte alone is below 14.
    const struct {
        std::uint8_t net, subUni, versionHi, versionLo;
        std::optional<std::uint16_t> portAddress;
    } cases[] = {
        {0x00, 0x00, 0, 14, 0},           {0x7F, 0xFF, 0, 14, 32767}, {0x80, 0x00, 0, 14, std::nullopt},
        {0x00, 0x01, 0, 15, 1},           {0x00, 0x01, 1, 0, 1}, // version 256
        {0x00, 0x01, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        Bytes b = HandMadeDmx();
        b[10] = c.versionHi;
        b[11] = c.versionLo;
        b[14] = c.subUni;
        b[15] = c.net;
        const auto d = net::DecodeArtDmx(b);
        // Both sides must agree on whether there is a packet; only then may the two optionals be
        // read below.
        ASSERT_EQ(d.packet.has_value(), c.portAddress.has_value()) << int(c.net) << "/" << int(c.subUni);
        if (d.packet) {
            EXPECT_EQ(d.packet->portAddress, *c.portAddress);
        }
    }

    // The way back for the highest Port-Address: the low byte goes to offset 14 and the high byte
    // to 15.
    net::ArtDmxData top;
    top.portAddress = 32767;
    top.slots = {1, 2};
    const Bytes b = net::EncodeArtDmx(top);
    EXPECT_EQ(b[14], 0xFF);
    EXPECT_EQ(b[15], 0x7F);
}

TEST(NetArtNetPacket, RoundTripsArtDmxAndArtNzs)
{
    net::ArtDmxData dmx;
    dmx.sequence = 255;
    dmx.physical = 3;
    dmx.portAddress = 32767;
    dmx.slots.resize(512);
    // The product is cut to eight bits, so slot 85 holds 255 and slot 86 holds 2. Neighbouring
    // slots differ, and a shift by one would be noticed.
    for (std::size_t i = 0; i < dmx.slots.size(); ++i)
        dmx.slots[i] = static_cast<std::uint8_t>(i * 3);
    // Physical is left at its default, as an ArtNzs does not carry it and decoding reports 0. The
    // slot count is even, so no padding gets in the way of comparing the slots.
    net::ArtDmxData nzs;
    nzs.sequence = 1;
    nzs.startCode = 0x17;
    nzs.portAddress = 0;
    nzs.slots = {9, 8};
    for (const auto& p : {dmx, nzs}) {
        const auto d = net::DecodeArtDmx(net::EncodeArtDmx(p));
        ASSERT_TRUE(d.packet);
        EXPECT_EQ(d.packet->sequence, p.sequence);
        EXPECT_EQ(d.packet->physical, p.physical);
        EXPECT_EQ(d.packet->startCode, p.startCode);
        EXPECT_EQ(d.packet->portAddress, p.portAddress);
        EXPECT_EQ(d.packet->slots, p.slots);
    }
}

TEST(NetArtNetPacket, TellsTheOpCodeOfAnArtNetDatagram)
{
    // Ten bytes are enough, the identifier and the two of the OpCode; with nine, or with a wrong
    // identifier, there is no result. Neither the version nor the rest of the packet is looked at,
    // so a datagram can be sorted before it is decoded.
    const struct {
        Bytes datagram;
        std::optional<std::uint16_t> opCode;
    } cases[] = {
        {{}, std::nullopt},
        {Join(Id, {0x00}), std::nullopt},
        {Join({'A', 'r', 't', '-', 'N', 'e', 't', 'x'}, {0x00, 0x50}), std::nullopt},
        {Join(Id, {0x00, 0x50}), 0x5000},
        {Join(Id, {0x00, 0x51, 0, 14}), 0x5100},
        {Join(Id, {0x00, 0x20}), 0x2000},
        {Join(Id, {0x00, 0x21}), 0x2100},
        {Join(Id, {0x34, 0x12}), 0x1234}, // unknown, told so it can be counted
    };
    for (const auto& c : cases) {
        const auto op = net::ArtNetOpCode(c.datagram);
        ASSERT_EQ(op.has_value(), c.opCode.has_value()) << c.datagram.size() << " bytes";
        if (op) {
            // Compared as a number because the result may be a code that has no name in the
            // enumeration, such as 0x1234.
            EXPECT_EQ(static_cast<std::uint16_t>(*op), *c.opCode);
        }
    }
}

TEST(NetArtNetPacket, EncodesAndDecodesArtPoll)
{
    // The shortest ArtPoll, 14 bytes: after the version come the flags at offset 12 and the
    // priority of diagnostics at 13.
    const Bytes poll = Join(Id, {0x00, 0x20, 0x00, 14, 0x06, 0x10});
    EXPECT_EQ(net::EncodeArtPoll({0x06, 0x10}), poll);
    const auto d = net::DecodeArtPoll(poll);
    ASSERT_TRUE(d.packet);
    EXPECT_EQ(d.packet->flags, 0x06);
    EXPECT_EQ(d.packet->diagPriority, 0x10);
    // A newer poll carries targets, a manufacturer and an OEM code after them.
    EXPECT_TRUE(net::DecodeArtPoll(Join(poll, Bytes(8, 0xAA))).packet);

    // Each row is wrong in one way only. The false identifier is eight bytes long too, so the
    // fields after it keep their places and the refusal can only be for the identifier.
    const struct {
        const char* what;
        Bytes datagram;
        ArtRefusal refusal;
    } cases[] = {
        {"13 bytes", Bytes(poll.begin(), poll.end() - 1), ArtRefusal::TooShort},
        {"ID", Join({'A', 'r', 't', 'N', 'e', 't', 0, 0}, {0x00, 0x20, 0x00, 14, 0, 0}), ArtRefusal::BadIdentifier},
        {"ArtDmx", HandMadeDmx(), ArtRefusal::BadOpCode},
        {"version 13", Join(Id, {0x00, 0x20, 0x00, 13, 0, 0}), ArtRefusal::BadVersion},
    };
    for (const auto& c : cases) {
        const auto r = net::DecodeArtPoll(c.datagram);
        EXPECT_FALSE(r.packet) << c.what;
        EXPECT_EQ(r.refusal, c.refusal) << c.what;
    }
}

// A reply whose fields can be told apart once encoded: the two bytes of the port and of the
// firmware version differ, and so do SwIn and SwOut, so swapped bytes or fields show up. Tests
// change single fields of their own copy.
net::ArtPollReplyData SampleReply()
{
    net::ArtPollReplyData r;
    r.ip = {127, 0, 0, 1};
    r.port = 6454;
    r.firmwareVersion = 0x0102;
    r.netSwitch = 0x12;
    r.subSwitch = 0x03;
    r.shortName = "Lumivane";
    r.longName = "Lumivane on stage-left";
    r.nodeReport = "#0001 [0000] OK";
    r.numPorts = 1;
    r.portTypes = {0x40, 0, 0, 0};
    r.swIn = {0x04, 0, 0, 0};
    r.swOut = {0x05, 0, 0, 0};
    r.mac = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    r.style = 0;
    return r;
}

TEST(NetArtNetPacket, EncodesArtPollReplyAtTheStandardOffsetsAndZeroesTheRest)
{
    const Bytes b = net::EncodeArtPollReply(SampleReply());
    // The size is fixed whatever the length of the names, and the offsets below are read without a
    // check, so a wrong size must end the test.
    ASSERT_EQ(b.size(), 239u);
    const struct {
        std::size_t at;
        Bytes bytes;
    } fields[] = {
        {0, Id},
        {8, {0x00, 0x21}}, // OpCode, low byte first; no protocol version follows
        {10, {127, 0, 0, 1}}, // IP
        {14, {0x36, 0x19}}, // port 6454, low byte first
        {16, {0x01, 0x02}}, // firmware version, high byte first
        {18, {0x12, 0x03}}, // NetSwitch, SubSwitch
        {26, {'L', 'u', 'm', 'i', 'v', 'a', 'n', 'e', 0}}, // short name
        {44, {'L', 'u', 'm', 'i', 'v', 'a', 'n', 'e', ' ', 'o', 'n'}}, // long name
        {108, {'#', '0', '0', '0', '1'}}, // node report
        {172, {0, 1}}, // number of ports
        {174, {0x40, 0, 0, 0}}, // port types
        {186, {0x04, 0, 0, 0}}, // SwIn
        {190, {0x05, 0, 0, 0}}, // SwOut
        {200, {0}}, // style
        {201, {0x02, 0x11, 0x22, 0x33, 0x44, 0x55}}, // MAC
    };
    // Marks the offsets that some field accounts for. Whatever is unmarked at the end has to be
    // zero, so a byte written to a wrong place is found even where the table lists nothing.
    std::vector<bool> declared(b.size(), false);
    for (const auto& f : fields)
        for (std::size_t i = 0; i < f.bytes.size(); ++i) {
            EXPECT_EQ(b[f.at + i], f.bytes[i]) << "offset " << f.at + i;
            declared[f.at + i] = true;
        }
    // The text fields are wholly ours; past them, only the fields declared.
    const auto declare = [&](std::size_t at, std::size_t size) { std::fill_n(declared.begin() + at, size, true); };
    // The short name takes 18 bytes, the long name and the node report 64 each. The table compares
    // only their beginnings; the rest of these ranges is left out of the zero check, because text
    // may stand there.
    declare(26, 18);
    declare(44, 64);
    declare(108, 64);
    for (std::size_t at = 0; at < b.size(); ++at)
        if (!declared[at]) {
            EXPECT_EQ(b[at], 0) << "offset " << at;
        }
}

TEST(NetArtNetPacket, RoundTripsArtPollReplyAndCutsItsNames)
{
    const std::string a17(17, 'a');
    // One byte of each field is kept for the closing zero, leaving 17 and 63 for text. The cut
    // does not split a UTF-8 character: after 16 letters a two-byte character would need bytes 17
    // and 18, so it is dropped whole and 16 remain. After 62 letters the same happens to a
    // three-byte one.
    const struct {
        std::string shortName, sentShortName;
        std::string longName, sentLongName;
    } cases[] = {
        {"Lumivane", "Lumivane", "Lumivane on stage-left", "Lumivane on stage-left"},
        {a17, a17, std::string(63, 'b'), std::string(63, 'b')},
        {a17 + "x", a17, std::string(64, 'b'), std::string(63, 'b')},
        {std::string(16, 'a') + "\xC3\xA9", std::string(16, 'a'), std::string(62, 'b') + "\xE2\x82\xAC",
         std::string(62, 'b')},
    };
    for (const auto& c : cases) {
        auto sent = SampleReply();
        sent.shortName = c.shortName;
        sent.longName = c.longName;
        const auto d = net::DecodeArtPollReply(net::EncodeArtPollReply(sent));
        ASSERT_TRUE(d.packet);
        const auto& r = *d.packet;
        EXPECT_EQ(r.shortName, c.sentShortName);
        EXPECT_EQ(r.longName, c.sentLongName);
        // The other fields must come back unchanged, whether or not a name was cut.
        EXPECT_EQ(r.ip, sent.ip);
        EXPECT_EQ(r.port, sent.port);
        EXPECT_EQ(r.firmwareVersion, sent.firmwareVersion);
        EXPECT_EQ(r.netSwitch, sent.netSwitch);
        EXPECT_EQ(r.subSwitch, sent.subSwitch);
        EXPECT_EQ(r.nodeReport, sent.nodeReport);
        EXPECT_EQ(r.numPorts, sent.numPorts);
        EXPECT_EQ(r.portTypes, sent.portTypes);
        EXPECT_EQ(r.swIn, sent.swIn);
        EXPECT_EQ(r.swOut, sent.swOut);
        EXPECT_EQ(r.mac, sent.mac);
        EXPECT_EQ(r.style, sent.style);
    }
}

TEST(NetArtNetPacket, RefusesWhatTheArtPollReplyLayoutDoesNotAllow)
{
    const Bytes good = net::EncodeArtPollReply(SampleReply());
    // A name that fills its field without a closing zero is not refused. Reading has to stop at
    // the field's end, after 18 characters, and not run on into the long name.
    Bytes shortNameWithoutNul = good;
    std::fill_n(shortNameWithoutNul.begin() + 26, 18, std::uint8_t{'s'}); // the long name follows
    const auto d = net::DecodeArtPollReply(shortNameWithoutNul);
    ASSERT_TRUE(d.packet);
    EXPECT_EQ(d.packet->shortName, std::string(18, 's'));

    // Three copies of the good reply with one byte changed in each: NetSwitch just above its
    // highest value 127, the OpCode of ArtPoll, and a small letter in the identifier, which is
    // compared exactly.
    Bytes badNet = good;
    badNet[18] = 0x80;
    Bytes poll = good;
    poll[9] = 0x20;
    Bytes id = good;
    id[0] = 'a';
    const struct {
        const char* what;
        Bytes datagram;
        ArtRefusal refusal;
    } cases[] = {
        {"238 bytes", Bytes(good.begin(), good.end() - 1), ArtRefusal::TooShort},
        {"ID", id, ArtRefusal::BadIdentifier},
        {"ArtPoll's OpCode", poll, ArtRefusal::BadOpCode},
        {"NetSwitch above 127", badNet, ArtRefusal::BadPortAddress},
    };
    for (const auto& c : cases) {
        const auto r = net::DecodeArtPollReply(c.datagram);
        EXPECT_FALSE(r.packet) << c.what;
        EXPECT_EQ(r.refusal, c.refusal) << c.what;
    }
}

TEST(NetArtNetPacket, ParsesPortAddresses)
{
    // Two forms are taken: a plain decimal number up to 32767, or three parts worth first * 256 +
    // second * 16 + third, the first up to 127 and the others up to 15. So 0.1.2 is 18 and
    // 127.15.15 is 32512 + 240 + 15 = 32767. Signs, spaces, a hexadecimal prefix, empty parts and
    // any other number of parts give no result.
    const struct {
        const char* text;
        std::optional<std::uint16_t> portAddress;
    } cases[] = {
        {"0", 0},
        {"1", 1},
        {"32767", 32767},
        {"32768", std::nullopt},
        {"99999", std::nullopt},
        {"0.0.0", 0},
        {"0.1.2", 0x0012},
        {"1.0.0", 0x0100},
        {"127.15.15", 32767},
        {"128.0.0", std::nullopt},
        {"0.16.0", std::nullopt},
        {"0.0.16", std::nullopt},
        {"1.2", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"1..2", std::nullopt},
        {"1.2.", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
        {"4294967297", std::nullopt}, // 2^32 + 1: no wrap to 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(net::ParsePortAddress(c.text), c.portAddress) << '"' << c.text << '"';
}

} // namespace
