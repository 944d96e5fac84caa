// How often one bridge target may be sent a frame: at most `perSecond`
// frames in any second, and never two closer than half the even spacing, so
// that a burst cannot empty the second's allowance at once. A line within the
// cap passes untouched; a faster one, or a cycle of bridges feeding each
// other, is held to it.
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

namespace net {

class RateCap {
public:
    explicit RateCap(int perSecond);

    // The earliest time, `now` or later, the next frame may go out.
    std::chrono::microseconds NextAllowed(std::chrono::microseconds now) const;
    bool Allows(std::chrono::microseconds now) const { return NextAllowed(now) <= now; }
    // A frame went out at `now`.
    void Sent(std::chrono::microseconds now);

private:
    std::vector<std::chrono::microseconds> FSent; // the last sends, a ring of perSecond
    std::size_t FOldest = 0; // where the oldest is once the ring is full
    std::size_t FCount = 0;
    std::chrono::microseconds FLast{0};
    std::chrono::microseconds FMinGap;
};

} // namespace net
