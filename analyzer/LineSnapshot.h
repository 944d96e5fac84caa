// The line figures read at one moment, taken under the session's lock and
// shown after it: what the analyzer's line status paints.
#pragma once

#include "analyzer/LineFigures.h"
#include "source/FrameSource.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the status shows, copied out of the line figures at `now`.
struct LineSnapshot {
    std::size_t framesPerSecond = 0;
    std::optional<SlotRange> slots;
    std::vector<std::pair<std::uint8_t, std::uint64_t>> startCodes; // seen ones, by code
    std::uint64_t receiveErrors = 0;
    std::optional<IntervalFigures> intervals;
    std::chrono::microseconds longestGap{0};
    std::string state; // "No DMX for N.N s", "DMX back after N.N s" or empty
    // A network universe's senders; none for the USB line.
    std::optional<std::vector<SenderFigures>> senders;
};
LineSnapshot SnapshotOf(const LineFigures& figures, std::chrono::microseconds now);
