// The monitor's panel over Win32: a child window with a raised bevel that
// paints its labels itself (text centred in its rectangle, in the dark look),
// so 512 channel values cost one window, not 512.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace win32 {

struct PanelLabel {
    RECT Bounds; // in the panel's client coordinates
    std::wstring Text;
};

HWND CreatePanel(HWND parent, int id);

// The panel's labels, painted in order; the caller changes them and then
// calls InvalidatePanelLabel (one label) or InvalidateRect (all).
std::vector<PanelLabel>& LabelsOf(HWND panel);
void InvalidatePanelLabel(HWND panel, std::size_t index);

// Paints the panel's background, bevel and labels into dc (WM_PAINT and
// WM_PRINTCLIENT).
void PaintPanel(HWND panel, HDC dc);

} // namespace win32
