// The window's stored position and size as they can be applied. Every stored
// value that leaves the window usable is applied exactly as stored, off-screen
// positions included; only what cannot work is brought back.
#pragma once

// The toolkit's largest window size. Positions kept within as much to either
// side leave every sum of a position, a size and a frame, and its scaling to
// a screen's pixels, far inside the range of an int.
constexpr int MaxWindowCoordinate = 16777215;

// A stored top or left, kept within +-MaxWindowCoordinate.
int UsableWindowPosition(int stored);

// A stored width or height: 0 or less gives the designed size; more than the
// largest screen's (`largestScreen`, 0 when no screen is known) is cut to it.
int UsableWindowSize(int stored, int designed, int largestScreen);
