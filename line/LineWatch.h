// When frames of DMX levels stop coming for a second and when they come
// back: as the dump says it on standard error, and as the analyzer's line
// status shows it. Times count from the start of reading (monotonic).
#pragma once

#include <chrono>
#include <optional>
#include <string>

// "No DMX for 2.3 s": a quiet time as the line status says it, in tenths of
// a second rounded as every time the program writes (TimeText.h); a time
// before the start (a clock set back) as 0.0.
std::string NoDmxText(std::chrono::microseconds quiet);

class LineWatch {
public:
    using Time = std::chrono::microseconds;
    // A line quiet this long has stopped.
    static constexpr Time Silence{1'000'000};
    // How long the status says that frames came back.
    static constexpr Time BackShown{3'000'000};

    // Starts watching at `time` (the receive request went out).
    explicit LineWatch(Time start) : FLast(start) {}
    // A frame came: the line "DMX back after N.N s" when a warning was given.
    std::optional<std::string> Frame(Time time);
    // "no DMX for N.0 s" once each full second without frames.
    std::optional<std::string> Check(Time now);

    // The line status at `now`: "No DMX for N.N s" while the line has been
    // quiet a second or more, "DMX back after N.N s" for a while after a
    // frame ended such a silence, else nothing.
    std::string Status(Time now) const;

private:
    Time FLast;
    int FWarned = 0; // full seconds of silence already reported
    // The last frame that ended a silence, and how long that silence was.
    std::optional<Time> FBackAt;
    Time FBackAfter{0};
};
