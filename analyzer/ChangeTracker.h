// What each channel did since the last reset, for the flicker finder: the
// value it started at (its first value after the reset), its value now, its
// lowest and highest, how many frames changed it, and so whether it now
// stands above, below or back at its start.
//
// Only good frames of levels count (start code 0, receive status 0). A
// channel past the frame's last slot has no value in that frame, but keeps
// its history: when a longer frame brings it back, its value is compared
// with the last one it had, so a desk that shortens its frames for a while
// flags no channel that kept its level.
#pragma once

#include "line/DmxFrame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

enum class ChangeState { Unchanged, Up, Down, ChangedAndBack };

// "unchanged", "up", "down", "changed and back".
std::string_view ChangeStateText(ChangeState state);

struct ChannelChanges {
    std::optional<std::uint8_t> value; // none past the last frame's last slot
    // Since the reset; all zero while the channel has had no value yet.
    std::uint8_t start = 0;
    std::uint8_t last = 0; // its value now, or the last it had
    std::uint8_t minimum = 0;
    std::uint8_t maximum = 0;
    std::uint32_t changes = 0; // frames whose value differed from its last one
    ChangeState state = ChangeState::Unchanged;
};

class ChangeTracker {
public:
    static constexpr int Channels = 512;

    // Takes a packet's levels; other start codes, status-only packets and
    // broken frames leave every channel as it is.
    void Feed(const DmxFrame& packet);
    // Forgets all history; the next frame of levels gives the start values.
    void Reset();

    // Channel 1..512.
    ChannelChanges Channel(int number) const;
    // Channels the last frame of levels held (its slot count).
    std::size_t Present() const { return FPresent; }

private:
    void Take(std::size_t index, std::uint8_t value);

    struct History {
        std::uint8_t start, last, minimum, maximum;
        std::uint32_t changes;
        bool seen; // had a value since the reset
    };
    std::array<History, Channels> FHistory{};
    std::size_t FPresent = 0;
};
