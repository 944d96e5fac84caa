// The toolkit's application over Win32 (the Backend calls of vcl/Peers.h
// that TApplication makes): the message loop of Application.cpp, the
// monitors as screens, and the one look this front end draws.
#include "Application.h"
#include "Text.h"

#include "vcl/Forms.h"
#include "vcl/Peers.h"

#include <windows.h>

#include <vector>

namespace Backend {

void StartApplication(int&, char**)
{
    win32::InitializeApplication();
}

void StopApplication() {}

// The end of the session reaches the main form as WM_ENDSESSION.
void InitializeApplication() {}

void RunEventLoop()
{
    win32::RunMessageLoop();
}

void QuitEventLoop()
{
    win32::Terminate(0);
}

void ProcessEvents()
{
    win32::ProcessWaitingMessages();
}

std::vector<TScreenArea> Screens()
{
    std::vector<TScreenArea> screens;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) {
            auto* screens = reinterpret_cast<std::vector<TScreenArea>*>(data);
            MONITORINFO info{};
            info.cbSize = sizeof info;
            if (!GetMonitorInfoW(monitor, &info))
                return TRUE;
            const auto rectOf = [](const RECT& r) { return TRect{r.left, r.top, r.right - r.left, r.bottom - r.top}; };
            const TScreenArea screen{rectOf(info.rcMonitor), rectOf(info.rcWork)};
            if (info.dwFlags & MONITORINFOF_PRIMARY)
                screens->insert(screens->begin(), screen);
            else
                screens->push_back(screen);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&screens));
    return screens;
}

// Windows programs take no window-system options from their command line.
TBackendOptions CommandLineOptions()
{
    return {};
}

// The Win32 front end always draws in the dark look; it knows that name only.
bool ApplyStyle(const UnicodeString& name)
{
    const std::wstring wide = win32::WideFrom(name);
    return CompareStringOrdinal(wide.c_str(), static_cast<int>(wide.size()), L"Charcoal Dark Slate", -1, TRUE) ==
        CSTR_EQUAL;
}

} // namespace Backend
