// The frames of other start codes than levels, read from their slots.
#include "startcodes/StartCodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// These tests feed start code numbers and slot bytes to the decoders and compare what they read.
// Text packets are either refused or split into page, line length and cleaned text, while test
// packets are measured against 512 slots of 0x55.
TEST(StartCodes, TheKnownOnesAreNamed)
{
    const struct {
        std::uint8_t code;
        const char* name;
    } cases[] = {
        {0x00, "levels"},
        {0x17, "text"},
        {0x55, "test"},
        {0x90, "UTF-8 text"},
        {0x91, "manufacturer ID"},
        {0xCC, "RDM"},
        {0xCF, "system information"},
        {0xDD, "per-slot priority"},
        {0x01, ""},
        {0xFF, ""},
    };
    // An unknown code gives an empty name. The cast makes a failure print the code as a number
    // instead of a character.
    for (const auto& c : cases)
        EXPECT_EQ(startcodes::StartCodeName(c.code), c.name) << int(c.code);
}

TEST(StartCodes, ATextPacketsPageLineLengthAndTextMadeSafe)
{
    // The first slot is the page and the second the characters per line; the text runs to a 0 or
    // the end of the frame, so the 'x' after the 0 is dropped. A control character such as 0x1B
    // turns into '?'.
    const struct {
        const char* what;
        Bytes slots;
        bool read;
        startcodes::TextPacket packet;
    } cases[] = {
        {"a line", {3, 20, 'H', 'e', 'l', 'l', 'o', 0, 'x'}, true, {3, 20, "Hello"}},
        {"text to the frame's end", {0, 40, 'A', 'B'}, true, {0, 40, "AB"}},
        {"no text", {1, 16}, true, {1, 16, ""}},
        {"a control character", {0, 40, 'A', 0x1B, 'B'}, true, {0, 40, "A?B"}},
        {"no line length", {1}, false, {}},
    };
    for (const auto& c : cases) {
        startcodes::TextPacket packet;
        ASSERT_EQ(startcodes::ReadTextPacket(c.slots, packet), c.read) << c.what;
        // A refused packet's contents aren't specified here, so only the return value is checked.
        if (!c.read)
            continue;
        EXPECT_EQ(packet.page, c.packet.page) << c.what;
        EXPECT_EQ(packet.charactersPerLine, c.packet.charactersPerLine) << c.what;
        EXPECT_EQ(packet.text, c.packet.text) << c.what;
    }
}

TEST(StartCodes, ATestPacketIsIntactOrSaysWhichSlotsDiffer)
{
    const Bytes intact(512, 0x55);
    EXPECT_TRUE(startcodes::ReadTestPacket(intact).Intact());

    Bytes two = intact;
    two[0] = 0x54;
    two[511] = 0x00;
    const auto read = startcodes::ReadTestPacket(two);
    EXPECT_FALSE(read.Intact());
    // Slots are listed by number from 1, so the changed indexes 0 and 511 appear as 1 and 512.
    EXPECT_EQ(read.differing, (std::vector<std::size_t>{1, 512}));
    EXPECT_EQ(read.differingCount, 2u);

    const auto shorter = startcodes::ReadTestPacket(Bytes(24, 0x55));
    EXPECT_FALSE(shorter.Intact()) << "a test packet has 512 slots";
    EXPECT_EQ(shorter.slots, 24u);
    // Missing slots make the packet not intact but don't count as differing, since the 24 that
    // came are all right.
    EXPECT_EQ(shorter.differingCount, 0u);

    const auto noise = startcodes::ReadTestPacket(Bytes(512, 0x00));
    // The count goes on past the end of the list: all 512 are counted, while only the first
    // MaxListed are kept.
    EXPECT_EQ(noise.differingCount, 512u);
    EXPECT_EQ(noise.differing.size(), startcodes::TestPacket::MaxListed) << "the list is bounded";
}

} // namespace
