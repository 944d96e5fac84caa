/*
 * Keeps a ring of slice counts.
 */
#include "net/SourceFigures.h"

namespace net {

void FrameRate::Add(Time time)
{
    const std::int64_t slice = time / Slice;
    Count& count = FCounts[static_cast<std::size_t>(slice) % Slices];
    // The place may still hold an older slice: 105 reuses the place of 5, so its count restarts.
    if (count.slice != slice)
        count = {slice, 0};
    ++count.frames;
}

std::size_t FrameRate::LastSecond(Time now) const
{
    const std::int64_t newest = now / Slice;
    std::size_t frames = 0;
    // With newest 250, slices 151 to 250 count.
    for (const Count& count : FCounts)
        if (count.slice > newest - static_cast<std::int64_t>(Slices) && count.slice <= newest)
            frames += count.frames;
    return frames;
}

} // namespace net
