// The change tracker: sequences of packets, then what chosen channels show.
#include "analyzer/ChangeTracker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// One step of a sequence: a packet, or a reset.
struct Step {
    std::vector<std::uint8_t> slots;
    // A step that names only its slots gets start code 0 and status 0, which makes it a good frame
    // of levels; nullopt stands for a packet that brings no start code.
    std::optional<std::uint8_t> startCode = 0;
    std::uint8_t status = 0;
    bool reset = false;
};
// Play looks at the reset flag first, so the other three fields here are never fed to the tracker.
const Step Reset{{}, std::nullopt, 0, true};

// Slot values start at channel 1: Levels({10, 20}) puts 10 on channel 1 and 20 on channel 2. The
// rest of the step keeps its defaults.
Step Levels(std::vector<std::uint8_t> slots)
{
    return {std::move(slots)};
}

// What one channel must report after the last step. The value can be empty while start, minimum,
// maximum and changes still hold the channel's history; for a channel not seen since the start or
// a reset they are all 0.
struct Expected {
    int channel;
    std::optional<int> value; // none: an empty cell
    int start, minimum, maximum;
    std::uint32_t changes;
    const char* state;
};

// Feeds the steps in order and does not clear the tracker first, so a second call on the same
// tracker carries on from the state the first one left.
void Play(ChangeTracker& tracker, const std::vector<Step>& steps)
{
    for (const Step& s : steps) {
        if (s.reset)
            tracker.Reset();
        else
            tracker.Feed({{}, s.status, s.startCode, s.slots, {}});
    }
}

// The state compares the last level seen with the start, and changes counts the frames whose level
// differs from the one before. For 10, 10, 200, 10, 10 that gives 2 changes and a maximum of 200,
// yet the end equals the start, so "changed and back". A channel that drops out is compared with
// its last seen level when it returns: 3, absent, 9 is one change, and 3, absent, 3 is none.
TEST(ChangeTracker, ChannelsAfterASequenceOfPackets)
{
    // Fills every slot, so that channel 512 is the last with a value, and 0 and 513 must come back
    // empty instead of reading outside the frame.
    const std::vector<std::uint8_t> full(512, 7);
    const std::vector<std::uint8_t> slots24(24, 3);
    const struct {
        const char* what;
        std::vector<Step> steps;
        std::vector<Expected> expected;
    } cases[] = {
        {"no frames at all", {}, {{1, std::nullopt, 0, 0, 0, 0, "unchanged"}}},
        {"one frame",
         {Levels({10, 20})},
         {{1, 10, 10, 10, 10, 0, "unchanged"},
          {2, 20, 20, 20, 20, 0, "unchanged"},
          {3, std::nullopt, 0, 0, 0, 0, "unchanged"}}},
        {"goes up", {Levels({10}), Levels({50})}, {{1, 50, 10, 10, 50, 1, "up"}}},
        {"goes down", {Levels({10}), Levels({5})}, {{1, 5, 10, 5, 10, 1, "down"}}},
        {"counts frames that change, not steps of value",
         {Levels({0}), Levels({1}), Levels({1}), Levels({2}), Levels({3})},
         {{1, 3, 0, 0, 3, 3, "up"}}},
        {"jumps and comes back",
         {Levels({10, 1}), Levels({10, 1}), Levels({200, 1}), Levels({10, 1}), Levels({10, 1})},
         {{1, 10, 10, 10, 200, 2, "changed and back"}, {2, 1, 1, 1, 1, 0, "unchanged"}}},
        {"dips below and comes back",
         {Levels({10}), Levels({0}), Levels({10})},
         {{1, 10, 10, 0, 10, 2, "changed and back"}}},
        {"a 0xCC frame is no levels", {Levels({10}), {{99, 99}, 0xCC}}, {{1, 10, 10, 10, 10, 0, "unchanged"}}},
        {"a text frame is no levels", {Levels({10}), {{99}, 0x17}}, {{1, 10, 10, 10, 10, 0, "unchanged"}}},
        {"a broken frame of levels is not taken",
         {Levels({10}), {{99, 99}, 0, 0x02}},
         {{1, 10, 10, 10, 10, 0, "unchanged"}, {2, std::nullopt, 0, 0, 0, 0, "unchanged"}}},
        {"a status-only packet", {Levels({10}), {{}, std::nullopt, 0x04}}, {{1, 10, 10, 10, 10, 0, "unchanged"}}},
        {"a 24-slot line",
         {{slots24}},
         {{24, 3, 3, 3, 3, 0, "unchanged"}, {25, std::nullopt, 0, 0, 0, 0, "unchanged"}}},
        {"all 512 slots; no channel 0 or 513",
         {{full}},
         {{512, 7, 7, 7, 7, 0, "unchanged"},
          {0, std::nullopt, 0, 0, 0, 0, "unchanged"},
          {513, std::nullopt, 0, 0, 0, 0, "unchanged"}}},
        {"an empty frame of levels empties every cell",
         {Levels({5}), Levels({})},
         {{1, std::nullopt, 5, 5, 5, 0, "unchanged"}}},
        {"a channel that leaves and returns at its level has not changed",
         {Levels({1, 2, 3}), Levels({1}), Levels({1, 2, 3})},
         {{3, 3, 3, 3, 3, 0, "unchanged"}}},
        {"a channel that returns at another level has changed once",
         {Levels({1, 2, 3}), Levels({1}), Levels({1, 2, 9})},
         {{3, 9, 3, 3, 9, 1, "up"}}},
        {"a channel past the last slot keeps its history",
         {Levels({1, 2, 3}), Levels({1, 2, 9}), Levels({1})},
         {{3, std::nullopt, 3, 3, 9, 1, "up"}}},
        {"a channel first seen later starts there", {Levels({1}), Levels({1, 7})}, {{2, 7, 7, 7, 7, 0, "unchanged"}}},
        {"reset in the middle: the next frame gives the start",
         {Levels({10, 4}), Levels({50, 4}), Reset, Levels({60}), Levels({60})},
         {{1, 60, 60, 60, 60, 0, "unchanged"}, {2, std::nullopt, 0, 0, 0, 0, "unchanged"}}},
        {"reset with no frame after it",
         {Levels({10}), Levels({50}), Reset},
         {{1, std::nullopt, 0, 0, 0, 0, "unchanged"}}},
    };
    for (const auto& c : cases) {
        // A new tracker for each case, so that no history passes from one row to the next.
        ChangeTracker tracker;
        Play(tracker, c.steps);
        for (const Expected& e : c.expected) {
            const ChannelChanges got = tracker.Channel(e.channel);
            // All rows fail on the same source lines; the trace tells which case and channel a
            // failure belongs to.
            SCOPED_TRACE(std::string(c.what) + ", channel " + std::to_string(e.channel));
            // Rewrapped as an optional int, the type of the expected value, so that an empty cell
            // equals only an empty one and levels are compared as numbers.
            EXPECT_EQ(got.value ? std::optional<int>(*got.value) : std::nullopt, e.value);
            EXPECT_EQ(got.start, e.start);
            EXPECT_EQ(got.minimum, e.minimum);
            EXPECT_EQ(got.maximum, e.maximum);
            EXPECT_EQ(got.changes, e.changes);
            EXPECT_EQ(ChangeStateText(got.state), e.state);
        }
    }
}

// The count follows frames of levels only: the 512 slots under start code 0xCC leave it at the 24
// of the frame before, and a reset takes it back to 0.
TEST(ChangeTracker, PresentIsTheLastFrameOfLevelsSlotCount)
{
    ChangeTracker tracker;
    EXPECT_EQ(tracker.Present(), 0u);
    Play(tracker, {Levels(std::vector<std::uint8_t>(24)), {std::vector<std::uint8_t>(512), 0xCC}});
    EXPECT_EQ(tracker.Present(), 24u);
    Play(tracker, {Reset});
    EXPECT_EQ(tracker.Present(), 0u);
}

TEST(ChangeTracker, EachStateHasItsText)
{
    const struct {
        ChangeState state;
        const char* text;
    } cases[] = {
        {ChangeState::Unchanged, "unchanged"},
        {ChangeState::Up, "up"},
        {ChangeState::Down, "down"},
        {ChangeState::ChangedAndBack, "changed and back"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangeStateText(c.state), c.text);
}

} // namespace
