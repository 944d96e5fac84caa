/*
 * Copies the line figures into a plain struct as of one given moment, so painting needs no further
 * access to them.
 */
#include "analyzer/LineSnapshot.h"

LineSnapshot SnapshotOf(const LineFigures& figures, std::chrono::microseconds now)
{
    LineSnapshot s;
    s.framesPerSecond = figures.FramesPerSecond(now);
    s.slots = figures.Slots(now);
    for (int code = 0; code < 256; ++code) {
        // Only codes seen at least once are kept, in ascending order.
        if (const std::uint64_t count = figures.StartCodeCount(static_cast<std::uint8_t>(code)))
            s.startCodes.emplace_back(static_cast<std::uint8_t>(code), count);
    }
    s.receiveErrors = figures.ReceiveErrors();
    s.intervals = figures.Intervals();
    s.longestGap = figures.LongestGap(now);
    s.state = figures.Status(now);
    return s;
}
