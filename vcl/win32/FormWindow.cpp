#include "FormWindow.h"

#include "DarkTheme.h"
#include "Dpi.h"
#include "PaintedAccessible.h"
#include "Text.h"

#include "base/Dialogs.h"

#include <exception>

namespace win32 {

namespace {

constexpr const wchar_t* FormClass = L"LumivaneForm";

FormCallbacks* CallbacksOf(HWND hwnd)
{
    return reinterpret_cast<FormCallbacks*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Runs a handler; an exception shows its message in the error box and the
// window goes on.
template <typename F>
void Guarded(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ShowDialog({TDialogSource::Exception, TMsgDlgType::mtError, FromWide(ExceptionText(e.what())), mbOK, 0});
    } catch (...) {
        ShowDialog({TDialogSource::Exception, TMsgDlgType::mtError, FromWide(L"Unknown error."), mbOK, 0});
    }
}

constexpr const wchar_t* Asking = L"LumivaneInCloseQuery";

// True while the form's close query runs: a message box in it lets other
// messages through.
bool InCloseQuery(HWND hwnd)
{
    return GetPropW(hwnd, Asking) != nullptr;
}

// An error in the query is shown and the window still closes: it must never
// become impossible to close. Asked again from inside the query, the first
// answer stands.
bool MayClose(HWND hwnd, FormCallbacks* cb)
{
    if (InCloseQuery(hwnd))
        return false;
    SetPropW(hwnd, Asking, hwnd);
    bool may = true;
    if (cb && cb->CloseQuery)
        Guarded([&] { may = cb->CloseQuery(); });
    RemovePropW(hwnd, Asking);
    return may;
}

void CloseForm(HWND hwnd, FormCallbacks* cb)
{
    if (cb && cb->Hidden) {
        ShowWindow(hwnd, SW_HIDE);
        Guarded([&] { cb->Hidden(); });
    } else {
        DestroyWindow(hwnd);
    }
}

LRESULT CALLBACK FormWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    FormCallbacks* cb = CallbacksOf(hwnd);
    switch (msg) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(ColourControl(msg, reinterpret_cast<HDC>(wp)));
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        if (item->CtlType != ODT_BUTTON)
            break;
        DrawDarkButton(*item);
        return TRUE;
    }
    case WM_COMMAND:
        if (cb && cb->Command && lp)
            Guarded([&] { cb->Command(reinterpret_cast<HWND>(lp), HIWORD(wp)); });
        return 0;
    case WM_SIZE:
        if (cb && cb->Resized)
            Guarded([&] { cb->Resized(LOWORD(lp), HIWORD(lp)); });
        return 0;
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lp);
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        if (cb && cb->DpiChanged)
            Guarded([&] { cb->DpiChanged(HIWORD(wp)); });
        return 0;
    }
    // The form's font, which controls made later take (WM_GETFONT).
    case WM_SETFONT:
        SetPropW(hwnd, L"LumivaneFont", reinterpret_cast<HANDLE>(wp));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(GetPropW(hwnd, L"LumivaneFont"));
    // The labels the form paints, with its controls, for a screen reader.
    case WM_GETOBJECT:
        if (LRESULT answer = AnswerGetObject(hwnd, wp, lp))
            return answer;
        break;
    case WM_CLOSE:
        if (MayClose(hwnd, cb))
            CloseForm(hwnd, cb);
        return 0;
    case WM_PAINT:
        if (cb && cb->Paint) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Guarded([&] { cb->Paint(dc); });
            EndPaint(hwnd, &ps);
            return 0;
        }
        break;
    // Asked whether the session may end, the form closes nothing yet: the
    // shut-down may still be cancelled (by the user or another program), and
    // the window must then go on as it was.
    case WM_QUERYENDSESSION:
        return TRUE;
    // The session ends (wp TRUE): the form's close runs, and the window goes
    // whatever it answers, since the process ends with the session. A close
    // already under way ends the window itself.
    case WM_ENDSESSION:
        if (wp && !InCloseQuery(hwnd)) {
            MayClose(hwnd, cb);
            CloseForm(hwnd, cb);
        }
        return 0;
    case WM_DESTROY:
        if (cb && cb->Destroyed)
            Guarded([&] { cb->Destroyed(); });
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        RemovePropW(hwnd, L"LumivaneFont");
        // No quit request here: a program may have more forms than its main
        // one (a dialog form), and only the main form's close ends the loop
        // (TApplication::MainFormClosed).
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void RegisterFormClass()
{
    static bool registered = false;
    if (registered)
        return;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = FormWindowProc;
    wc.hInstance = instance;
    // The program's icon in both sizes the system asks for.
    wc.hIcon = static_cast<HICON>(
        LoadImageW(instance, L"LUMIVANE", IMAGE_ICON, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    wc.hIconSm = static_cast<HICON>(
        LoadImageW(instance, L"LUMIVANE", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = BrushOf(CharcoalDarkSlate.Window);
    wc.lpszClassName = FormClass;
    registered = RegisterClassExW(&wc) != 0;
}

} // namespace

std::wstring ExceptionText(const char* what)
{
    std::wstring text = WideFrom(Utf8ToUi(what ? what : ""));
    if (text.empty() || text.back() != L'.')
        text += L'.';
    return text;
}

HWND CreateFormWindow(const std::wstring& caption, int designedWidth, int designedHeight, FormCallbacks* callbacks)
{
    RegisterFormClass();
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const UINT dpi = DpiOf(nullptr);
    RECT r{0, 0, ScaleToDpi(designedWidth, dpi), ScaleToDpi(designedHeight, dpi)};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    HWND hwnd = CreateWindowExW(0, FormClass, caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left,
                                r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), callbacks);
    if (hwnd)
        UseDarkTitleBar(hwnd);
    return hwnd;
}

} // namespace win32
