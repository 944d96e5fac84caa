// The line's health, as a hand-held line tester shows it: frames per second
// and slot counts over the last second; start codes and receive errors
// since the last reset; the frame intervals of the last 10 s with their
// median, 99th percentile and histogram; the longest gap; and the line
// status ("No DMX for N.N s", "DMX back after N.N s").
//
// A frame is a packet with a start code, of any start code: the frame rate,
// slot counts, intervals and gaps are the line's timing, RDM and text frames
// included. A frame with a receive error was still on the line and counts
// there, but its start code is no more to be trusted than its levels: only
// good frames are counted by start code. A packet of the status byte alone
// is no frame: it counts as a receive error only. The line status follows
// good frames of levels (start code 0) only.
//
// Memory is fixed: the last `HeldFrames` frames' times and slot counts, more
// than a DMX line carries in a second (its shortest frame lasts about
// 0.15 ms), so the last second is always whole.
#pragma once

#include "line/LineWatch.h"
#include "line/DmxFrame.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "levels" (0x00), "RDM" (0xCC), "text" (0x17), "system information"
// (0xCF); empty for the others, which go by their number alone.
std::string_view StartCodeName(std::uint8_t code);

// The histogram's bins of frame intervals, in ms: below 20, 20-22, 22-24,
// 24-26, 26-30, 30-50, 50-100, 100-1000, 1000 and more. A full frame of 512
// slots lasts about 22.7 ms: the narrow bins sit around it.
constexpr std::array<int, 8> IntervalBinEdgesMs{20, 22, 24, 26, 30, 50, 100, 1000};
constexpr std::size_t IntervalBins = IntervalBinEdgesMs.size() + 1;
// "<20", "20-22", ..., "100-1000", "1000+".
std::string_view IntervalBinLabel(std::size_t bin);

struct SlotRange {
    std::size_t minimum, maximum;
};

struct IntervalFigures {
    using Time = std::chrono::microseconds;
    std::size_t count = 0; // intervals measured
    // Nearest rank: the median is the lower middle of an even count.
    Time minimum{0}, median{0}, p99{0}, maximum{0};
    std::array<std::size_t, IntervalBins> histogram{};
};

class LineFigures {
public:
    using Time = std::chrono::microseconds;
    static constexpr std::size_t HeldFrames = 8192;
    // Intervals of the frames that came in this time before the newest one.
    static constexpr Time IntervalWindow{10'000'000};

    // Reading began at `start`.
    explicit LineFigures(Time start = Time{0});

    // Every received frame, in the order of their times (which are on the
    // clock `start` and `now` are given on).
    void Feed(const DmxFrame& frame);
    // Start codes, receive errors, intervals and the longest gap start
    // again; the last second's figures and the line status go on.
    void Reset(Time now);

    // Frames in the second that ends at `now`.
    std::size_t FramesPerSecond(Time now) const;
    // Fewest and most slots of the frames of that second; none without any.
    std::optional<SlotRange> Slots(Time now) const;
    // Good frames of each start code since the reset.
    std::uint64_t StartCodeCount(std::uint8_t code) const { return FStartCodes[code]; }
    // Packets with a non-zero receive status since the reset.
    std::uint64_t ReceiveErrors() const { return FReceiveErrors; }
    // Intervals between frames since the reset, of the last IntervalWindow;
    // none before two frames.
    std::optional<IntervalFigures> Intervals() const;
    // The longest time between two frames since the reset, the one still
    // open at `now` included (counted from the start of reading before the
    // first frame).
    Time LongestGap(Time now) const;
    // "No DMX for N.N s", "DMX back after N.N s" or nothing.
    std::string Status(Time now) const { return FWatch.Status(now); }

    // Frames whose time and slot count are held (at most HeldFrames).
    std::size_t Held() const { return FCount; }

private:
    struct Frame {
        Time time;
        std::size_t slots;
    };
    // The i-th newest held frame, 0 the newest.
    const Frame& Newest(std::size_t i) const;
    void Hold(Time time, std::size_t slots);
    // Calls `f` with each frame of the second that ends at `now`.
    template <typename F>
    void ForLastSecond(Time now, F&& f) const;

    std::vector<Frame> FFrames; // a ring of HeldFrames
    std::size_t FNext = 0; // where the next frame goes
    std::size_t FCount = 0;
    Time FLastFrame; // or the start of reading
    Time FResetAt;
    Time FLongestGap{0};
    std::array<std::uint64_t, 256> FStartCodes{};
    std::uint64_t FReceiveErrors = 0;
    LineWatch FWatch;
};
