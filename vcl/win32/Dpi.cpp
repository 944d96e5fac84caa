/*
 * Turns lengths designed at 96 DPI and font point sizes into pixels for the DPI a window reports.
 */
#include "Dpi.h"

namespace win32 {

UINT DpiOf(HWND window)
{
    using GetDpi = UINT(WINAPI*)(HWND);
    // Looked up once at run time, so the program still starts where user32 lacks the function.
    static const auto getDpi = reinterpret_cast<GetDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi && window) {
        if (UINT dpi = getDpi(window))
            return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : DesignedDpi;
}

int ScaleToDpi(int designed, UINT dpi)
{
    return MulDiv(designed, static_cast<int>(dpi), static_cast<int>(DesignedDpi));
}

int FontHeightFor(int points, UINT dpi)
{
    // A negative height asks for character height, not cell height: 8 points at 96 DPI give -11.
    return -MulDiv(points, static_cast<int>(dpi), 72);
}

} // namespace win32
