// The designed sizes (at 96 DPI) scaled to the DPI of the monitor a window
// is on, and a font's height at that DPI.
#pragma once

#include <windows.h>

namespace win32 {

constexpr UINT DesignedDpi = 96;

// The window's DPI (GetDpiForWindow where the system has it), else the
// screen's.
UINT DpiOf(HWND window);

// A designed length at 96 DPI, at the given DPI (rounded to nearest).
int ScaleToDpi(int designed, UINT dpi);

// The font's height in logical units: minus its point size at that DPI.
int FontHeightFor(int points, UINT dpi);

} // namespace win32
