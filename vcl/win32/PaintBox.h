// The painted control's window over Win32: a window class of its own that
// paints double-buffered (the paint's rectangle drawn into memory, then
// copied in one go, so nothing flickers), takes the arrow keys and typed
// characters while Tab still moves the focus, takes the focus on a click,
// and answers a screen reader's questions through PaintedAccessible.
#pragma once

#include "vcl/PaintBox.h"

#include <windows.h>

#include <functional>

namespace win32 {

struct PaintBoxCallbacks {
    // Draws the paint rectangle into dc, in the window's client pixels, with
    // the window's font selected; what it leaves shows the window colour.
    std::function<void(HDC dc, const RECT& paint)> Paint;
    // A key the control is told of: a mapped key at WM_KEYDOWN, a typed
    // character (other than the space and Enter already told) at WM_CHAR.
    std::function<void(const TKeyPress& key)> Key;
    // The primary button went down at a point of the client area (pixels),
    // after the window took the focus.
    std::function<void(POINT at)> MouseDown;
    std::function<void(bool focused)> FocusChanged;
};

// A hidden-until-shown child window; the callbacks must outlive it or be
// withdrawn first with DetachPaintBox.
HWND CreatePaintBoxWindow(HWND parent, PaintBoxCallbacks* callbacks);
void DetachPaintBox(HWND window);

// Marks a rectangle (client pixels) for repainting. The rectangles marked are
// gathered and handed to the window system in one go, once the messages
// already waiting are handled, or at the next paint, whichever comes first:
// a frame may mark hundreds of cells, and under Wine every InvalidateRect is
// a round trip to the window server.
void InvalidateSoon(HWND window, const RECT& r);
// Hands the rectangles gathered to the window system now (before an
// UpdateWindow that must paint them).
void InvalidateGathered(HWND window);

// The control's key for a virtual-key code; Other for every key not named.
TKey KeyOfVirtualKey(WPARAM virtualKey);

} // namespace win32
