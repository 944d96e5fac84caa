// The "Charcoal Dark Slate" look over Win32: the colours of the Linux style,
// given to controls through WM_CTLCOLOR*, buttons drawn by their owner (a
// BUTTON's text ignores WM_CTLCOLORBTN) and a dark title bar where the
// system offers one.
#pragma once

#include <windows.h>

namespace win32 {

struct DarkColours {
    COLORREF Window; // the form and panels
    COLORREF Base; // edit fields and lists
    COLORREF Text;
    COLORREF DimText; // disabled
    COLORREF Button;
    COLORREF ButtonPressed;
    COLORREF ButtonBorder;
    COLORREF Focus; // the focused button's border
};
extern const DarkColours CharcoalDarkSlate;

// One solid brush per colour, kept for the life of the program.
HBRUSH BrushOf(COLORREF colour);

// For WM_CTLCOLOR{EDIT,LISTBOX,STATIC,DLG,BTN}: sets the text and background
// colours on the control's DC and returns the brush to paint with; nullptr
// for any other message. A read-only or disabled edit asks with
// WM_CTLCOLORSTATIC and gets the window colour, as on Linux.
HBRUSH ColourControl(UINT message, HDC dc);

// For WM_DRAWITEM of a BS_OWNERDRAW button: the slate button with its text,
// pressed, focused and disabled looks.
void DrawDarkButton(const DRAWITEMSTRUCT& item);

// The dark title bar (Windows 10 20H1 and later); nothing elsewhere.
void UseDarkTitleBar(HWND window);

} // namespace win32
