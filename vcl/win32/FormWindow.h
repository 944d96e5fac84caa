// The main form's top-level window over Win32: its window class (the
// program's icon, the dark background), the dark look of its controls, and
// the close road and DPI changes handed to the form through callbacks.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace win32 {

struct FormCallbacks {
    // Asked on Close from the title bar or the system menu (WM_CLOSE), where
    // true lets it close, and when the session ends (WM_ENDSESSION), where
    // the window closes whatever the answer.
    std::function<bool()> CloseQuery;
    // The window is being destroyed. The message loop goes on: only the
    // application's main form closing ends it.
    std::function<void()> Destroyed;
    // Set: a close the query allows hides the window and calls this instead
    // of destroying it (the toolkit's form outlives its window's closing).
    std::function<void()> Hidden;
    // Paints what the form draws itself (its labels) after the background.
    std::function<void(HDC dc)> Paint;
    // A control's notification (WM_COMMAND): the control and its code.
    std::function<void(HWND control, WORD code)> Command;
    // The window moved to a monitor of another DPI; it has its new size.
    std::function<void(UINT dpi)> DpiChanged;
    std::function<void(int clientWidth, int clientHeight)> Resized;
};

// A form window with the given designed client size (at 96 DPI), scaled to
// the DPI of the screen it opens on; hidden until shown. The callbacks must
// outlive the window. An exception out of a callback shows the error box,
// as everywhere in the program, and the window goes on.
HWND CreateFormWindow(const std::wstring& caption, int designedWidth, int designedHeight, FormCallbacks* callbacks);

// The text of an exception as the error box shows it: ends in a full stop.
std::wstring ExceptionText(const char* what);

} // namespace win32
