// The frame parser as a table: byte streams cut into reads, and the messages
// that must come out of them.
#include "protocol/FrameParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Message(std::uint8_t label, const Bytes& data)
{
    Bytes m{0x7E, label, static_cast<std::uint8_t>(data.size() & 0xFF), static_cast<std::uint8_t>(data.size() >> 8)};
    m.insert(m.end(), data.begin(), data.end());
    m.push_back(0xE7);
    return m;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A received-DMX packet's data: status 0, start code 0, `slots` slots 1, 2, ...
Bytes Dmx(std::size_t slots)
{
    Bytes data{0, 0};
    for (std::size_t i = 0; i < slots; ++i)
        data.push_back(static_cast<std::uint8_t>(i + 1));
    return data;
}

struct Parsed {
    std::uint8_t label;
    Bytes data;
    bool operator==(const Parsed&) const = default;
};

struct Case {
    const char* name;
    std::vector<Bytes> reads;
    std::vector<Parsed> expected;
};

std::vector<Parsed> ParseAll(const std::vector<Bytes>& reads)
{
    FrameParser parser;
    std::vector<Parsed> out;
    for (const auto& r : reads)
        parser.Feed(r, [&](const FrameParser::Message& m) {
            out.push_back({m.label, Bytes(m.data.begin(), m.data.end())});
        });
    return out;
}

Bytes Cut(const Bytes& b, std::size_t from, std::size_t to)
{
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
}

TEST(FrameParser, TakesEveryWholeMessageOutOfTheStream)
{
    const Bytes full = Message(5, Dmx(512));
    const Bytes small = Message(5, Dmx(24));
    const Bytes empty = Message(5, Dmx(0));
    Bytes tooLong = Message(5, Dmx(513)); // 515 data bytes: one slot too many
    Bytes noEnd = small;
    noEnd.back() = 0x00;
    const Bytes other = Message(3, {44, 1, 11, 12, 40});

    const std::vector<Case> cases = {
        {"one frame in one read", {full}, {{5, Dmx(512)}}},
        {"split after the start byte", {Cut(full, 0, 1), Cut(full, 1, full.size())}, {{5, Dmx(512)}}},
        {"split inside the length", {Cut(full, 0, 3), Cut(full, 3, full.size())}, {{5, Dmx(512)}}},
        {"split before the end byte",
         {Cut(full, 0, full.size() - 1), Cut(full, full.size() - 1, full.size())},
         {{5, Dmx(512)}}},
        {"byte by byte",
         [&] {
             std::vector<Bytes> r;
             for (auto b : small)
                 r.push_back({b});
             return r;
         }(),
         {{5, Dmx(24)}}},
        {"two frames in one read", {Join({small, empty})}, {{5, Dmx(24)}, {5, Dmx(0)}}},
        {"noise before a frame", {Join({{0x00, 0xE7, 0x05, 0x12}, small})}, {{5, Dmx(24)}}},
        {"a lone start byte as noise", {Join({{0x7E}, small})}, {{5, Dmx(24)}}},
        {"a length beyond a full packet is noise", {Join({tooLong, small})}, {{5, Dmx(24)}}},
        {"a missing end byte drops the message", {Join({noEnd, empty})}, {{5, Dmx(0)}}},
        {"other labels pass with their data", {Join({other, small})}, {{3, {44, 1, 11, 12, 40}}, {5, Dmx(24)}}},
        {"the longest packet, 512 slots", {full}, {{5, Dmx(512)}}},
        {"a frame not yet complete gives nothing", {Cut(full, 0, 300)}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseAll(c.reads), c.expected) << c.name;
}

TEST(FrameParser, AMessageInsideABrokenOneIsStillFound)
{
    // The broken message's length reaches past the real one: only its start
    // byte is dropped, and the scan finds the packet that begins inside it.
    const Bytes inner = Message(5, Dmx(2));
    const Bytes stream = Join({{0x7E, 0x05, 0x0A, 0x00, 0x01}, inner, Bytes(8, 0x00)});
    EXPECT_EQ(ParseAll({stream}), (std::vector<Parsed>{{5, Dmx(2)}}));
}

TEST(FrameParser, CountsWhatItSkipsAndKeepsOnlyAnOpenMessage)
{
    FrameParser parser;
    int messages = 0;
    parser.Feed(Join({{1, 2, 3}, Message(5, Dmx(1)), {0x7E, 0x05}}), [&](const auto&) { ++messages; });
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(parser.SkippedBytes(), 3u);
    EXPECT_EQ(parser.Pending(), 2u);
}

TEST(FrameParser, LongestDataByLabel)
{
    EXPECT_EQ(MaxDataLength(LabelReceivedDmx), 514u); // status, start code, 512 slots
    EXPECT_EQ(MaxDataLength(3), MaxOtherData);
}

TEST(ReceivedDmx, DecodesStatusStartCodeAndSlots)
{
    const Bytes data{0x02, 0xCC, 7, 8};
    const auto frame = DecodeReceivedDmx(data);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->status, 0x02);
    EXPECT_EQ(frame->startCode, 0xCC);
    EXPECT_EQ(Bytes(frame->slots.begin(), frame->slots.end()), (Bytes{7, 8}));
    EXPECT_FALSE(DecodeReceivedDmx(Bytes{0x00}));
}

} // namespace
