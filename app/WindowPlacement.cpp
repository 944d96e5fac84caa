/*
 * Limits stored window coordinates and sizes to usable values.
 */
#include "WindowPlacement.h"

#include <algorithm>

int UsableWindowPosition(int stored)
{
    return std::clamp(stored, -MaxWindowCoordinate, MaxWindowCoordinate);
}

int UsableWindowSize(int stored, int designed, int largestScreen)
{
    if (stored <= 0)
        return designed;
    // An unknown screen leaves only the toolkit's limit, which also caps a larger screen.
    const int largest = largestScreen > 0 ? std::min(largestScreen, MaxWindowCoordinate) : MaxWindowCoordinate;
    return std::min(stored, largest);
}
