// The message encoder and the frame parser as tables: messages as bytes on
// the wire, and byte streams cut into reads with the messages that must come
// out of them.
#include "protocol/FrameParser.h"
#include "protocol/WidgetMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The parser's input is built with the real encoder, so a mistake made by both would go unseen
// there. The WidgetMessage test rules that out by comparing the encoder with bytes written out by
// hand.
Bytes Message(std::uint8_t label, const Bytes& data)
{
    return WidgetMessage(label, data);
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
    // The value wraps around after 255, so slot 256 is 0. In a full packet the slots therefore
    // also take the values 0x7E and 0xE7, and the parser must go by the length instead of looking
    // for an end byte.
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

// One parser takes all the reads, so a message cut between two of them has to be carried over. The
// limit tells the longest data allowed for a label and defaults to that of replies.
std::vector<Parsed> ParseAll(const std::vector<Bytes>& reads, DataLimit limit = MaxReplyData)
{
    FrameParser parser(limit);
    std::vector<Parsed> out;
    for (const auto& r : reads)
        parser.Feed(r, [&](const FrameParser::Message& m) {
            // Encoding the label and data again must give exactly the bytes the parser reports,
            // which checks in every case that they include the start byte, the length and the end
            // byte.
            EXPECT_EQ(Bytes(m.bytes.begin(), m.bytes.end()), Message(m.label, Bytes(m.data.begin(), m.data.end())))
                << "the whole message";
            out.push_back({m.label, Bytes(m.data.begin(), m.data.end())});
        });
    return out;
}

// The end is exclusive, so two cuts that meet at the same index give the whole message with no
// byte lost or doubled.
Bytes Cut(const Bytes& b, std::size_t from, std::size_t to)
{
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
}

TEST(WidgetMessage, FramesLabelLengthAndDataUnchanged)
{
    const Bytes slots512(512, 0x7E);
    // 512 slots with status and start code make 514 data bytes, 0x0202, so both length bytes are
    // 02. That the low byte goes first shows in the 24-slot row, where 26 is sent as 1A 00.
    Bytes longest{0x7E, 0x05, 0x02, 0x02, 0x00, 0x00};
    longest.insert(longest.end(), slots512.begin(), slots512.end());
    longest.push_back(0xE7);
    Bytes dmx512{0x00, 0x00};
    dmx512.insert(dmx512.end(), slots512.begin(), slots512.end());
    const struct {
        const char* name;
        std::uint8_t label;
        Bytes data;
        Bytes wire;
    } cases[] = {
        {"output-only request", LabelOutputOnly, {0x00}, {0x7E, 0x06, 0x01, 0x00, 0x00, 0xE7}},
        {"get-parameters request", LabelGetParameters, {0x00, 0x00}, {0x7E, 0x03, 0x02, 0x00, 0x00, 0x00, 0xE7}},
        {"receive-DMX request", LabelReceiveDmx, {0x00}, {0x7E, 0x08, 0x01, 0x00, 0x00, 0xE7}},
        {"no data", 0x3F, {}, {0x7E, 0x3F, 0x00, 0x00, 0xE7}},
        {"start and end bytes in the data go out unescaped",
         0x07,
         {0x7E, 0xE7},
         {0x7E, 0x07, 0x02, 0x00, 0x7E, 0xE7, 0xE7}},
        {"24 slots: length 26", LabelReceivedDmx, Dmx(24),
         [] {
             Bytes w{0x7E, 0x05, 0x1A, 0x00};
             const Bytes d = Dmx(24);
             w.insert(w.end(), d.begin(), d.end());
             w.push_back(0xE7);
             return w;
         }()},
        {"512 slots: the length's high byte", LabelReceivedDmx, dmx512, longest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WidgetMessage(c.label, c.data), c.wire);
        const Bytes payload = WidgetPayload(c.label, c.data);
        // The payload is the message without its first and last byte, and FramePayload puts those
        // two back, so the two steps together must equal the direct encoding.
        EXPECT_EQ(payload, Bytes(c.wire.begin() + 1, c.wire.end() - 1));
        EXPECT_EQ(FramePayload(payload), c.wire);
    }
}

TEST(FrameParser, TakesEveryWholeMessageOutOfTheStream)
{
    const Bytes full = Message(5, Dmx(512));
    const Bytes small = Message(5, Dmx(24));
    const Bytes empty = Message(5, Dmx(0));
    Bytes tooLong = Message(5, Dmx(513)); // 515 data bytes: one slot too many
    // Only the last byte is changed: the length is still right, and the message fails solely
    // because its end byte is not there.
    Bytes noEnd = small;
    noEnd.back() = 0x00;
    const Bytes other = Message(3, {44, 1, 11, 12, 40});

    // The splits fall where the parser has to wait with half a header, such as between the two
    // length bytes. With a lone start byte the real one is read as a label and 05 1A as the
    // length, 0x1A05 or 6661. That must be given up at once, since waiting for so many bytes would
    // hold back the real message.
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
    // The broken message announces 10 data bytes: the 01 and the 9 bytes of the inner message. The
    // first of the zeros then stands where its end byte is due, which proves it broken.
    const Bytes stream = Join({{0x7E, 0x05, 0x0A, 0x00, 0x01}, inner, Bytes(8, 0x00)});
    EXPECT_EQ(ParseAll({stream}), (std::vector<Parsed>{{5, Dmx(2)}}));
}

TEST(FrameParser, CountsWhatItSkipsAndKeepsOnlyAnOpenMessage)
{
    FrameParser parser;
    int messages = 0;
    // The three noise bytes are skipped and counted, the whole message is handed over without
    // counting as skipped, and the two bytes that begin another stay pending for the next read.
    parser.Feed(Join({{1, 2, 3}, Message(5, Dmx(1)), {0x7E, 0x05}}), [&](const auto&) { ++messages; });
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(parser.SkippedBytes(), 3u);
    EXPECT_EQ(parser.Pending(), 2u);
}

TEST(FrameParser, LongestDataByLabelAndSide)
{
    EXPECT_EQ(MaxReplyData(LabelReceivedDmx), 514u); // status, start code, 512 slots
    EXPECT_EQ(MaxReplyData(LabelGetParameters), MaxOtherData);
    EXPECT_EQ(MaxRequestData(LabelReceivedDmx), MaxOtherData);

    // 515 data bytes under label 5: noise from the interface, a whole message
    // from the host, whose limit is the same for every label.
    const Bytes long5 = Message(LabelReceivedDmx, Bytes(515, 0x01));
    // One byte past the limit for other data, so it is dropped on the host's side as well. The
    // filler is 0x01 so that nothing in the data looks like a start byte when the parser scans on.
    const Bytes long3 = Message(LabelGetParameters, Bytes(MaxOtherData + 1, 0x01));
    const Bytes small = Message(LabelReceiveDmx, {0x00});
    EXPECT_EQ(ParseAll({Join({long5, small})}), (std::vector<Parsed>{{LabelReceiveDmx, {0x00}}}));
    EXPECT_EQ(ParseAll({Join({long5, long3, small})}, MaxRequestData),
              (std::vector<Parsed>{{LabelReceivedDmx, Bytes(515, 0x01)}, {LabelReceiveDmx, {0x00}}}));
}

TEST(ReceivedDmx, DecodesStatusStartCodeAndSlots)
{
    const Bytes data{0x02, 0xCC, 7, 8};
    const auto frame = DecodeReceivedDmx(data);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->status, 0x02);
    EXPECT_EQ(frame->startCode, 0xCC);
    EXPECT_EQ(Bytes(frame->slots.begin(), frame->slots.end()), (Bytes{7, 8}));
    // Without any bytes there is not even a status, so no result is given.
    EXPECT_FALSE(DecodeReceivedDmx(Bytes{}));
    // The status alone: a receive error without a frame.
    const auto statusOnly = DecodeReceivedDmx(Bytes{0x04});
    ASSERT_TRUE(statusOnly);
    EXPECT_EQ(statusOnly->status, 0x04);
    // The start code is absent here rather than 0, because 0 is the start code of ordinary DMX
    // frames and would make this look like an empty one.
    EXPECT_FALSE(statusOnly->startCode);
    EXPECT_TRUE(statusOnly->slots.empty());
}

} // namespace
