#include "net/RateCap.h"

#include <algorithm>

namespace net {

RateCap::RateCap(int perSecond)
    : FSpacing((1'000'000 + std::max(perSecond, 1) - 1) / std::max(perSecond, 1)), FEarly(FSpacing / 2)
{}

std::chrono::microseconds RateCap::NextAllowed(std::chrono::microseconds now) const
{
    return FDue ? std::max(now, *FDue - FEarly) : now;
}

void RateCap::Sent(std::chrono::microseconds now)
{
    FDue = std::max(FDue.value_or(now), now) + FSpacing;
}

} // namespace net
