// The monitor's panel over Win32: a child window with a raised bevel in the
// dark look. Its labels are painted by whoever owns it (the toolkit's panel
// peer), so 512 channel values cost one window, not 512.
#pragma once

#include <windows.h>

namespace win32 {

HWND CreatePanel(HWND parent, int id);

// Paints the panel's background and bevel into dc (WM_PAINT and
// WM_PRINTCLIENT).
void PaintPanel(HWND panel, HDC dc);

} // namespace win32
