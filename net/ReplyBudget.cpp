/*
 * A token bucket: Take refills for the time passed, up to one second's worth, then spends one
 * token or refuses.
 */
#include "net/ReplyBudget.h"

#include <algorithm>

namespace net {

bool ReplyBudget::Take(std::chrono::microseconds now)
{
    if (FStarted && now > FLast) {
        const double seconds = static_cast<double>((now - FLast).count()) / 1e6;
        FTokens = std::min<double>(FPerSecond, FTokens + seconds * FPerSecond);
    }
    // An earlier `now` neither refills nor moves FLast back, so no stretch of time is credited
    // twice.
    if (!FStarted || now > FLast)
        FLast = now;
    FStarted = true;
    if (FTokens < 1.0)
        return false;
    FTokens -= 1.0;
    return true;
}

} // namespace net
