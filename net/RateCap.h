// How often one bridge target may be sent a frame: on average at most
// `perSecond` frames a second, spaced by 1/perSecond (without a rate, by the
// time a frame of 512 slots takes on a DMX line: its top rate), with half that
// spacing allowed early so that a line running at the cap with the usual
// jitter passes untouched. After a pause the schedule starts again from the
// next frame, and a frame early beyond the allowance waits until it is due. A faster line, or a cycle of bridges feeding each
// other, is held to the cap: in any second at most perSecond + 1 frames go
// out, and over longer spans no more than the cap.
//
// A cap kept strictly per sliding second would hold a line at exactly the
// cap to the latest of its past frames: one frame late by 20 ms would delay
// every frame after it by as much. So would an even schedule slower than the
// line: a frame that comes late pushes the schedule later, and only a line
// slower than the cap brings it back. A cap below a line at its top rate (a
// whole 44 a second, where such a line sends 44.1) would thin that line and,
// with the schedule running a little later at every frame, hold its frames
// longer and longer: the default is the line's own top rate.
#pragma once

#include <chrono>
#include <optional>

namespace net {

class RateCap {
public:
    // None: the top rate of a DMX line of 512 slots.
    explicit RateCap(std::optional<int> perSecond);

    // The earliest time, `now` or later, the next frame may go out.
    std::chrono::microseconds NextAllowed(std::chrono::microseconds now) const;
    bool Allows(std::chrono::microseconds now) const { return NextAllowed(now) <= now; }
    // A frame went out at `now`.
    void Sent(std::chrono::microseconds now);

    std::chrono::microseconds Spacing() const { return FSpacing; }

private:
    std::chrono::microseconds FSpacing; // 1/perSecond, rounded down
    std::chrono::microseconds FEarly; // how much earlier than due a frame may go
    std::optional<std::chrono::microseconds> FDue; // when the next frame is due on the even schedule
};

} // namespace net
