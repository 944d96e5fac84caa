#include "net/RateCap.h"

#include "line/LineTime.h"

#include <algorithm>

namespace net {

namespace {

// Rounded down, so that a line at exactly the rate is not a hair faster than
// the cap, which would push the schedule later at every frame.
std::chrono::microseconds SpacingOf(std::optional<int> perSecond)
{
    if (!perSecond)
        return LineTime(513); // break, mark after break, the start code and 512 slots
    return std::chrono::microseconds(1'000'000 / std::max(*perSecond, 1));
}

} // namespace

RateCap::RateCap(std::optional<int> perSecond) : FSpacing(SpacingOf(perSecond)), FEarly(FSpacing / 2) {}

std::chrono::microseconds RateCap::NextAllowed(std::chrono::microseconds now) const
{
    return FDue ? std::max(now, *FDue - FEarly) : now;
}

void RateCap::Sent(std::chrono::microseconds now)
{
    FDue = std::max(FDue.value_or(now), now) + FSpacing;
}

} // namespace net
