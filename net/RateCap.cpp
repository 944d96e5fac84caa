#include "net/RateCap.h"

#include <algorithm>

namespace net {

namespace {

constexpr std::chrono::microseconds Second{1'000'000};

} // namespace

RateCap::RateCap(int perSecond)
    : FSent(static_cast<std::size_t>(std::max(perSecond, 1))), FMinGap(Second / (2 * std::max(perSecond, 1)))
{}

std::chrono::microseconds RateCap::NextAllowed(std::chrono::microseconds now) const
{
    if (FCount == 0)
        return now;
    std::chrono::microseconds allowed = std::max(now, FLast + FMinGap);
    // The second before a send holds the sends after (t - 1 s): with the ring
    // full, the next may go once the oldest has left that second.
    if (FCount == FSent.size())
        allowed = std::max(allowed, FSent[FOldest] + Second);
    return allowed;
}

void RateCap::Sent(std::chrono::microseconds now)
{
    if (FCount < FSent.size()) {
        FSent[FCount++] = now;
    } else {
        FSent[FOldest] = now;
        FOldest = (FOldest + 1) % FSent.size();
    }
    FLast = now;
}

} // namespace net
