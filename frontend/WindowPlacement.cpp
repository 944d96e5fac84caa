#include "frontend/WindowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace {

// The overlap of two rectangles; empty (0 wide or high) when they do not meet.
TRect Intersection(const TRect& a, const TRect& b)
{
    const int left = std::max(a.Left, b.Left);
    const int top = std::max(a.Top, b.Top);
    const int right = std::min(a.Left + a.Width, b.Left + b.Width);
    const int bottom = std::min(a.Top + a.Height, b.Top + b.Height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Whether the user can take the window by its title bar in this work area.
bool CanBeTaken(const TRect& window, const TRect& workArea)
{
    const TRect strip{window.Left, window.Top, window.Width, std::min(window.Height, TitleStripHeight)};
    const TRect inside = Intersection(strip, workArea);
    return inside.Width >= std::min(GrabWidth, strip.Width) && inside.Height >= std::min(GrabHeight, strip.Height);
}

// The gap between two rectangles along one axis; 0 where they overlap in it.
std::int64_t Gap(int start, int length, int otherStart, int otherLength)
{
    return std::max<std::int64_t>({0, std::int64_t{otherStart} - (std::int64_t{start} + length),
                                   std::int64_t{start} - (std::int64_t{otherStart} + otherLength)});
}

// Ordered by the square of the distance between the rectangles, then by the
// larger overlap: the area the window covers most, or the closest one.
struct Nearness {
    std::int64_t distance;
    std::int64_t overlap;
    bool operator<(const Nearness& o) const
    {
        return distance != o.distance ? distance < o.distance : overlap > o.overlap;
    }
};

Nearness NearnessOf(const TRect& window, const TRect& area)
{
    const std::int64_t dx = Gap(window.Left, window.Width, area.Left, area.Width);
    const std::int64_t dy = Gap(window.Top, window.Height, area.Top, area.Height);
    const TRect inside = Intersection(window, area);
    return {dx * dx + dy * dy, std::int64_t{inside.Width} * inside.Height};
}

// One edge's place: moved by as little as brings the length inside the area.
int Within(int start, int length, int areaStart, int areaLength)
{
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

} // namespace

int UsableWindowPosition(int stored)
{
    return std::clamp(stored, -MaxWindowCoordinate, MaxWindowCoordinate);
}

int UsableWindowSize(int stored, int designed, int largestScreen, int smallest)
{
    if (stored <= 0)
        return designed;
    const int largest = largestScreen > 0 ? std::min(largestScreen, MaxWindowCoordinate) : MaxWindowCoordinate;
    return std::min(std::max(stored, smallest), largest);
}

TRect VisibleWindowRect(const TRect& window, const std::vector<TRect>& workAreas)
{
    if (workAreas.empty() ||
        std::any_of(workAreas.begin(), workAreas.end(), [&](const TRect& a) { return CanBeTaken(window, a); }))
        return window;
    const TRect& area = *std::min_element(workAreas.begin(), workAreas.end(), [&](const TRect& a, const TRect& b) {
        return NearnessOf(window, a) < NearnessOf(window, b);
    });
    const int width = std::min(window.Width, area.Width);
    const int height = std::min(window.Height, area.Height);
    return {Within(window.Left, width, area.Left, area.Width), Within(window.Top, height, area.Top, area.Height), width,
            height};
}
