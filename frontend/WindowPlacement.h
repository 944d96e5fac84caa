// The window's stored position and size as they can be applied. A stored
// place that leaves the window usable is applied exactly as stored, partly
// off the screens included; a window that would be out of sight (its screen
// since unplugged) comes back onto the nearest screen, and what cannot work
// at all is cut to what can.
#pragma once

#include "vcl/Graphics.h"

#include <vector>

// The toolkit's largest window size. Positions kept within as much to either
// side leave every sum of a position, a size and a frame, and its scaling to
// a screen's pixels, far inside the range of an int.
constexpr int MaxWindowCoordinate = 16777215;

// A stored top or left, kept within +-MaxWindowCoordinate.
int UsableWindowPosition(int stored);

// A stored width or height: 0 or less gives the designed size; less than the
// window's smallest usable one (`smallest`, 0 for none) is raised to it; more
// than the largest screen's (`largestScreen`, 0 when no screen is known) is
// cut to it, which wins over the smallest size.
int UsableWindowSize(int stored, int designed, int largestScreen, int smallest = 0);

// A window can be taken by its title bar when a piece of its top strip at
// least this wide and high lies inside one screen's work area (all of it, in
// that direction, for a window narrower or lower than that).
constexpr int TitleStripHeight = 30;
constexpr int GrabWidth = 100;
constexpr int GrabHeight = 20;

// The window's outer frame where the user can see and take it: unchanged
// when it can be taken by its title bar; else moved onto the nearest work
// area (the one it overlaps most, or the closest), keeping its size where it
// fits, else taking the work area's width or height. Unchanged too when no
// work area is known.
TRect VisibleWindowRect(const TRect& window, const std::vector<TRect>& workAreas);
