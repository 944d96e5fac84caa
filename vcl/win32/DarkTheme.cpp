/*
 * Holds the dark colours and paints with them: ColourControl answers the colour messages of
 * standard controls, DrawDarkButton draws a button from its item state, and UseDarkTitleBar asks
 * the system for a matching title bar. Both painters take their brushes from one cache.
 */
#include "DarkTheme.h"

#include <dwmapi.h>

#include <map>
#include <string>

namespace win32 {

const DarkColours CharcoalDarkSlate = {
    RGB(0x2b, 0x2e, 0x33), RGB(0x1f, 0x22, 0x26), RGB(0xe4, 0xe7, 0xeb), RGB(0x80, 0x86, 0x8e),
    RGB(0x3a, 0x3f, 0x46), RGB(0x4a, 0x5a, 0x6b), RGB(0x5b, 0x6b, 0x7a), RGB(0x8f, 0xb4, 0xd9),
};

// The map keeps each brush for later calls, so callers must not delete what they get. A new key
// starts as null, which triggers the creation; a failed creation is tried again next time.
HBRUSH BrushOf(COLORREF colour)
{
    static std::map<COLORREF, HBRUSH> brushes;
    HBRUSH& brush = brushes[colour];
    if (!brush)
        brush = CreateSolidBrush(colour);
    return brush;
}

HBRUSH ColourControl(UINT message, HDC dc)
{
    const DarkColours& c = CharcoalDarkSlate;
    COLORREF back;
    switch (message) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        back = c.Base;
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN:
        back = c.Window;
        break;
    default:
        return nullptr;
    }
    SetTextColor(dc, c.Text);
    // Matches the returned brush, or the text would stand in a box of another colour.
    SetBkColor(dc, back);
    return BrushOf(back);
}

void DrawDarkButton(const DRAWITEMSTRUCT& item)
{
    const DarkColours& c = CharcoalDarkSlate;
    const bool pressed = item.itemState & ODS_SELECTED;
    const bool focused = item.itemState & ODS_FOCUS;
    const bool disabled = item.itemState & ODS_DISABLED;
    HDC dc = item.hDC;
    RECT r = item.rcItem;

    FillRect(dc, &r, BrushOf(pressed ? c.ButtonPressed : c.Button));
    FrameRect(dc, &r, BrushOf(focused ? c.Focus : c.ButtonBorder));

    const int length = GetWindowTextLengthW(item.hwndItem);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(item.hwndItem, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled ? c.DimText : c.Text);
    // Shifted only after the fill and frame, so the caption alone moves a pixel and the outline
    // stays.
    if (pressed)
        OffsetRect(&r, 1, 1);
    DrawTextW(dc, text.c_str(), length, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void UseDarkTitleBar(HWND window)
{
    // DWMWA_USE_IMMERSIVE_DARK_MODE; older systems refuse it, which is fine.
    const BOOL dark = TRUE;
    DwmSetWindowAttribute(window, 20, &dark, sizeof dark);
}

} // namespace win32
