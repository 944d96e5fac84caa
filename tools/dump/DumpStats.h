// The figures lumivane-dump keeps: over the whole run for the summary, and
// over the current second for --stats; and the line status, which says when
// frames stop coming and when they come back.
#pragma once

#include <bitset>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

using DumpTime = std::chrono::microseconds; // since the dump started

struct FrameFigures {
    std::uint64_t frames = 0;
    std::uint64_t receiveErrors = 0; // packets with a non-zero receive status
    std::size_t minSlots = 0;
    std::size_t maxSlots = 0;
    std::bitset<256> startCodes;
    DumpTime longestGap{0};
};

class DumpStats {
public:
    void Frame(DumpTime time, std::size_t slots, std::uint8_t startCode, std::uint8_t status);

    const FrameFigures& Total() const { return FTotal; }
    // The --stats line for the second that ends now, without its line end;
    // starts the next second.
    std::string TakeSecondLine();
    // The summary at the end of a run that lasted `elapsed`.
    std::string Summary(DumpTime elapsed) const;

private:
    FrameFigures FTotal;
    FrameFigures FSecond;
    std::optional<DumpTime> FLastFrame;
};

// Frames stopping for a second and coming back, as lines for standard error.
class LineWatch {
public:
    static constexpr DumpTime Silence{1'000'000};

    // Starts watching at `time` (the receive request went out).
    explicit LineWatch(DumpTime start) : FLast(start) {}
    // A frame came: the line "DMX back after N.N s" when a warning was given.
    std::optional<std::string> Frame(DumpTime time);
    // "no DMX for N.0 s" once each full second without frames.
    std::optional<std::string> Check(DumpTime now);

private:
    DumpTime FLast;
    int FWarned = 0; // full seconds of silence already reported
};

// "1.5": tenths of a second.
std::string TenthsOfSecond(DumpTime time);
