/*
 * Holds one frame under FLock: Put overwrites it on the reading thread and Take copies it out on
 * the main thread. FWaiting links the two, deciding both whether a put must wake and whether a
 * take finds something.
 */
#include "analyzer/LatestFrame.h"

#include <algorithm>

void LatestFrame::Put(std::chrono::microseconds time, std::span<const std::uint8_t> slots)
{
    bool wake = false;
    {
        std::lock_guard lock(FLock);
        FFrame.time = time;
        FFrame.slotCount = std::min(slots.size(), FFrame.slots.size());
        std::copy_n(slots.begin(), FFrame.slotCount, FFrame.slots.begin());
        ++FCounts.put;
        if (FWaiting)
            ++FCounts.replaced;
        wake = !FWaiting;
        FWaiting = true;
    }
    if (wake && FWake)
        FWake();
}

void LatestFrame::ReportLost(const std::string& lostText)
{
    {
        std::lock_guard lock(FLock);
        FLost = true;
        FLostText = lostText;
    }
    if (FWake)
        FWake();
}

bool LatestFrame::Take(LevelsFrame& frame, HandOverCounts& counts)
{
    std::lock_guard lock(FLock);
    counts = FCounts;
    if (!FWaiting)
        return false;
    frame.time = FFrame.time;
    frame.slotCount = FFrame.slotCount;
    // Copies only the slots in use; the rest of the caller's array keeps its old bytes, so read it
    // through Slots().
    std::copy_n(FFrame.slots.begin(), FFrame.slotCount, frame.slots.begin());
    FWaiting = false;
    return true;
}

bool LatestFrame::Lost(std::string& lostText) const
{
    std::lock_guard lock(FLock);
    if (FLost)
        lostText = FLostText;
    return FLost;
}
