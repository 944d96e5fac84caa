/*
 * Merges the frames that come between two takes into a single wake, and keeps the loss of the
 * source as a separate, lasting flag.
 */
#include "analyzer/FrameWake.h"

#include <utility>

void FrameWake::Put()
{
    bool wake = false;
    {
        std::lock_guard lock(FLock);
        ++FCounts.put;
        if (FWaiting)
            ++FCounts.replaced;
        // Three puts before a take give put 3, replaced 2 and one wake.
        wake = !FWaiting;
        FWaiting = true;
    }
    if (wake && FWake)
        FWake();
}

void FrameWake::ReportLost(const std::string& lostText)
{
    {
        std::lock_guard lock(FLock);
        FLost = true;
        FLostText = lostText;
    }
    if (FWake)
        FWake();
}

bool FrameWake::Take(HandOverCounts& counts)
{
    std::lock_guard lock(FLock);
    counts = FCounts;
    return std::exchange(FWaiting, false);
}

bool FrameWake::Lost(std::string& lostText) const
{
    std::lock_guard lock(FLock);
    if (FLost)
        lostText = FLostText;
    return FLost;
}
