#include "Application.h"

#include "MessageBox.h"
#include "SaveDialog.h"

#include "base/Dialogs.h"
#include "base/FileDialogs.h"
#include "base/Synchronize.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

namespace win32 {

namespace {

constexpr UINT WakeMessage = WM_APP + 1;
HWND WakeWindow = nullptr;

// Runs every handed-over call; modal loops (message boxes, a window being
// dragged) dispatch to this window as well, so calls run there too.
LRESULT CALLBACK WakeWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WakeMessage) {
        CheckSynchronize();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void CreateWakeWindow()
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WakeWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LumivaneWake";
    RegisterClassExW(&wc);
    // A message-only window: never shown, never enumerated.
    WakeWindow = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

// SetProcessDpiAwarenessContext exists from Windows 10 1703 on; it is looked
// up at run time so the program still starts on older systems.
void BecomePerMonitorDpiAware()
{
    using SetContext = BOOL(WINAPI*)(HANDLE);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto set = user32
        ? reinterpret_cast<SetContext>(reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")))
        : nullptr;
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2; fails harmlessly when the
    // manifest has set it already.
    if (set)
        set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));
}

// Tab and the arrow keys move the focus between the controls of a window
// that holds controls (WS_EX_CONTROLPARENT), as in a dialog.
void Dispatch(MSG& msg)
{
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root && (GetWindowLongPtrW(root, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && IsDialogMessageW(root, &msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

} // namespace

void InitializeApplication()
{
    BecomePerMonitorDpiAware();
    // A single-threaded apartment: a screen reader's calls into the
    // accessible objects arrive as messages and run on this thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    CreateWakeWindow();
    // PostMessage is safe from any thread; the window belongs to this one.
    SetSynchronizeWakeHook([] { PostMessageW(WakeWindow, WakeMessage, 0, 0); });
    SetDialogShower(ShowMessageBox);
    SetSaveShower(ShowSaveDialog);
}

int RunMessageLoop()
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        Dispatch(msg);
    return static_cast<int>(msg.wParam);
}

void ProcessWaitingMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        Dispatch(msg);
    }
}

void ProcessMessages()
{
    ProcessWaitingMessages();
    CheckSynchronize();
}

void Terminate(int code)
{
    PostQuitMessage(code);
}

} // namespace win32
