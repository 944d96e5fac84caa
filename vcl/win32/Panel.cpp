/*
 * Registers the panel's window class on first use, creates panels of it and paints their
 * background and bevel. The window procedure and outside callers share PaintPanel, so painting to
 * the screen and printing into a given device context look alike. The font is only remembered in a
 * window property, for those who ask with WM_GETFONT.
 */
#include "Panel.h"

#include "DarkTheme.h"

namespace win32 {

namespace {

constexpr const wchar_t* PanelClass = L"LumivanePanel";

LRESULT CALLBACK PanelWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintPanel(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        PaintPanel(hwnd, reinterpret_cast<HDC>(wp));
        return 0;
    case WM_ERASEBKGND:
        return 1; // WM_PAINT fills everything
    case WM_SETFONT:
        SetPropW(hwnd, L"LumivaneFont", reinterpret_cast<HANDLE>(wp));
        // The low word of lp is the sender's wish for an immediate redraw.
        if (LOWORD(lp))
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(GetPropW(hwnd, L"LumivaneFont"));
    case WM_NCDESTROY:
        RemovePropW(hwnd, L"LumivaneFont");
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace

HWND CreatePanel(HWND parent, int id)
{
    // Runs once, at the first panel; a failed registration is remembered too, and later calls
    // return null.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        // The bevel follows the edges, so a size change has to repaint the whole panel.
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = PanelWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = PanelClass;
        return RegisterClassExW(&wc) != 0;
    }();
    if (!registered)
        return nullptr;
    // Created without a size; the owner places it afterwards.
    return CreateWindowExW(0, PanelClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

void PaintPanel(HWND panel, HDC dc)
{
    const DarkColours& c = CharcoalDarkSlate;
    RECT client;
    GetClientRect(panel, &client);
    FillRect(dc, &client, BrushOf(c.Window));
    // The raised bevel: light on top and left, dark on bottom and right.
    RECT r = client;
    FrameRect(dc, &r, BrushOf(c.ButtonBorder));
    RECT bottom{r.left, r.bottom - 1, r.right, r.bottom};
    RECT right{r.right - 1, r.top, r.right, r.bottom};
    // Drawn after the frame, whose bottom and right sides it covers. In a 100 by 40 panel these
    // are row 39 and column 99.
    FillRect(dc, &bottom, BrushOf(RGB(0x18, 0x1a, 0x1d)));
    FillRect(dc, &right, BrushOf(RGB(0x18, 0x1a, 0x1d)));
}

} // namespace win32
