// The hand-over of levels from the reading thread to the main thread: only
// the newest frame waits, so the main thread never falls behind a queue. A
// frame that comes before the waiting one was taken replaces it and is
// counted as replaced.
#pragma once

#include "protocol/FrameParser.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>

// One frame of levels: its time since reading began and up to 512 slots.
struct LevelsFrame {
    std::chrono::microseconds time{0};
    std::size_t slotCount = 0;
    std::array<std::uint8_t, 512> slots{};

    std::span<const std::uint8_t> Slots() const { return {slots.data(), slotCount}; }
};

// Whether a packet carries levels to show: start code 0 and a clean receive
// status. A frame received with an error is not taken: its levels cannot be
// trusted (a slot may have been lost or misread).
inline bool CarriesLevels(const ReceivedDmx& packet)
{
    return packet.status == 0 && packet.startCode == 0;
}

struct HandOverCounts {
    std::uint64_t put = 0; // frames handed over
    std::uint64_t replaced = 0; // frames replaced by a newer one before they were taken
};

class LatestFrame {
public:
    // Asks the main thread to come and take; called on the reading thread,
    // without the hand-over's lock held, so it may post to an event loop.
    using Wake = std::function<void()>;

    explicit LatestFrame(Wake wake) : FWake(std::move(wake)) {}

    // Reading thread: hands over a frame (slots past 512 are dropped). Wakes
    // the main thread only when nothing was waiting: one wake per take.
    void Put(std::chrono::microseconds time, std::span<const std::uint8_t> slots);
    // Reading thread: the source was lost; `lostText` is its own message with
    // the reason ("lost the DMX interface ...", "stopped listening on sACN
    // universe 7 on ...: ..."). Wakes the main thread.
    void ReportLost(const std::string& lostText);

    // Main thread: copies the frame waiting into `frame` and says whether
    // there was one; `counts` gets the counts in either case.
    bool Take(LevelsFrame& frame, HandOverCounts& counts);
    // Main thread: whether the source was lost, and its message.
    bool Lost(std::string& lostText) const;

private:
    Wake FWake;
    mutable std::mutex FLock;
    LevelsFrame FFrame;
    bool FWaiting = false; // a frame put and not yet taken
    HandOverCounts FCounts;
    bool FLost = false;
    std::string FLostText;
};
