// When frames of DMX levels stop coming for a second and when they come
// back, as the dump says it on standard error and as the analyzer's line
// status shows it. Times count from the start of reading (monotonic).
#pragma once

#include <chrono>
#include <optional>
#include <string>

class LineWatch {
public:
    using Time = std::chrono::microseconds;
    // A line quiet this long has stopped.
    static constexpr Time Silence{1'000'000};

    // Starts watching at `time` (the receive request went out).
    explicit LineWatch(Time start) : FLast(start) {}
    // A frame came: the line "DMX back after N.N s" when a warning was given.
    std::optional<std::string> Frame(Time time);
    // "no DMX for N.0 s" once each full second without frames.
    std::optional<std::string> Check(Time now);

private:
    Time FLast;
    int FWarned = 0; // full seconds of silence already reported
};

// "1.5": tenths of a second, rounded.
std::string TenthsOfSecond(LineWatch::Time time);
