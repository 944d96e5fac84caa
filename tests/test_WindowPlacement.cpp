// Where a stored window position and size put the window: the toolkit's
// limits, and a window out of sight brought onto the nearest screen's work
// area. Plain geometry, no window.
#include "frontend/WindowPlacement.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

void PrintTo(const TRect& r, std::ostream* out)
{
    *out << "{" << r.Left << ", " << r.Top << ", " << r.Width << ", " << r.Height << "}";
}

namespace {

TEST(WindowPlacement, WithoutAKnownScreenOnlyTheToolkitsLimitCuts)
{
    EXPECT_EQ(UsableWindowSize(INT_MAX, 640, 0), MaxWindowCoordinate);
    EXPECT_EQ(UsableWindowSize(40000, 640, 0), 40000);
    EXPECT_EQ(UsableWindowSize(0, 640, 0), 640);
    EXPECT_EQ(UsableWindowSize(3000, 640, 2560), 2560);
    EXPECT_EQ(UsableWindowPosition(INT_MAX), MaxWindowCoordinate);
    EXPECT_EQ(UsableWindowPosition(INT_MIN), -MaxWindowCoordinate);
}

TEST(WindowPlacement, AWindowSmallerThanItsControlsNeedIsRaisedToItsSmallestSize)
{
    const struct {
        const char* what;
        int stored, largestScreen, smallest, usable;
    } cases[] = {
        {"one pixel", 1, 1920, 860, 860},
        {"one pixel short", 859, 1920, 860, 860},
        {"exactly the smallest", 860, 1920, 860, 860},
        {"larger", 1200, 1920, 860, 1200},
        {"nothing stored: the designed size", 0, 1920, 860, 1040},
        {"a screen smaller than the smallest size wins", 1, 800, 860, 800},
        {"no smallest size", 1, 1920, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UsableWindowSize(c.stored, 1040, c.largestScreen, c.smallest), c.usable) << c.what;
}

// A 1280 x 1024 screen with a task bar of 40 pixels at the bottom; a second
// screen to its right; a third below the first.
const TRect Main{0, 0, 1280, 984};
const TRect Right{1280, 0, 1920, 1040};
const TRect Below{0, 1024, 1280, 984};

TEST(WindowPlacement, AWindowOutOfSightComesOntoTheNearestWorkArea)
{
    const struct {
        const char* what;
        TRect window;
        std::vector<TRect> areas;
        TRect placed;
    } cases[] = {
        {"on the screen", {100, 100, 651, 338}, {Main}, {100, 100, 651, 338}},
        {"its screen unplugged", {5000, 3000, 651, 338}, {Main}, {629, 646, 651, 338}},
        {"far above and left", {-20000, -20000, 651, 338}, {Main}, {0, 0, 651, 338}},
        // Partly off but with enough of its title bar inside: it stays.
        {"100 pixels of its title bar inside", {-551, 100, 651, 338}, {Main}, {-551, 100, 651, 338}},
        {"99 pixels of its title bar inside", {-552, 100, 651, 338}, {Main}, {0, 100, 651, 338}},
        {"title bar 10 pixels above the top", {100, -10, 651, 338}, {Main}, {100, -10, 651, 338}},
        {"title bar 11 pixels above the top", {100, -11, 651, 338}, {Main}, {100, 0, 651, 338}},
        {"title bar behind the task bar", {100, 970, 651, 338}, {Main}, {100, 646, 651, 338}},
        {"a narrow window needs all its width", {1250, 100, 50, 200}, {Main}, {1230, 100, 50, 200}},
        {"a narrow window wholly inside", {1230, 100, 50, 200}, {Main}, {1230, 100, 50, 200}},
        // Larger than the work area: it takes the work area's size.
        {"larger than the screen", {5000, 3000, 2000, 1200}, {Main}, {0, 0, 1280, 984}},
        {"higher than the screen", {5000, 100, 651, 1200}, {Main}, {629, 0, 651, 984}},
        // Several screens: the one it is on, or the nearest.
        {"on the second screen", {2000, 100, 651, 338}, {Main, Right}, {2000, 100, 651, 338}},
        {"the second screen unplugged", {2000, 100, 651, 338}, {Main}, {629, 100, 651, 338}},
        {"right of the second screen", {5000, 100, 651, 338}, {Main, Right}, {2549, 100, 651, 338}},
        {"left of the first screen", {-3000, 500, 651, 338}, {Main, Right}, {0, 500, 651, 338}},
        {"over the second screen's bottom edge", {1000, 1030, 651, 338}, {Main, Right}, {1280, 702, 651, 338}},
        {"over two screens: the one it covers most", {100, 975, 651, 338}, {Main, Below}, {100, 1024, 651, 338}},
        {"no screen known", {5000, 3000, 651, 338}, {}, {5000, 3000, 651, 338}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VisibleWindowRect(c.window, c.areas), c.placed);
    }
}

} // namespace
