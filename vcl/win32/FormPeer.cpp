// The form's peer over Win32: the top-level window (FormWindow.cpp) with
// its outer frame, state, caption, icon and font, the tab order of its
// controls and the labels it paints. Every way of closing goes through the
// form's close query; the main form's hiding ends the application's loop.
// When the form moves to a monitor of another DPI, the font is made at the
// new size and every control placed again at its designed bounds.
#include "LabelPeer.h"
#include "PeerWindow.h"

#include "Controls.h"
#include "Dpi.h"
#include "FormWindow.h"
#include "PaintedAccessible.h"
#include "Text.h"

#include "vcl/Forms.h"
#include "vcl/Peers.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <stdexcept>
#include <utility>

namespace {

using namespace win32;

// Ties one TForm to one top-level window. Window messages come in through FCallbacks and go on to
// the form; calls from the form act on FWindow. The window holds the address of FCallbacks and the
// lambdas hold this, so the peer has to stay at one address while the window lives.
class Win32FormPeer final : public WindowPeer<TFormPeer>, public LabelParent {
public:
    Win32FormPeer(TForm& owner, int clientWidth, int clientHeight) : FOwner(owner)
    {
        FCallbacks.CloseQuery = [this] { return FOwner.CloseQuery(); };
        FCallbacks.Hidden = [this] {
            // Another form closing is just hidden; the loop goes on for the main form.
            if (Application && Application->MainForm() == &FOwner)
                Application->MainFormClosed();
        };
        FCallbacks.Command = [](HWND control, WORD code) { Dispatch(control, code); };
        FCallbacks.Resized = [this](int, int) { FOwner.Resized(); };
        FCallbacks.DpiChanged = [this](UINT dpi) { Rescale(dpi); };
        FCallbacks.Paint = [this](HDC dc) { FLabels.Paint(dc); };
        // The callbacks are filled in first: the window procedure stores their address at
        // WM_NCCREATE, so messages sent during creation already find them.
        FWindow = CreateFormWindow(L"", clientWidth, clientHeight, &FCallbacks);
        if (!FWindow)
            throw std::runtime_error("Cannot create the window");
        FLabels.Window = FWindow;
        FLabels.OfForm = true;
        ServePaintedElements(FWindow, &FLabels);
        // Tab moves the focus between the form's controls.
        SetWindowLongPtrW(FWindow, GWL_EXSTYLE, GetWindowLongPtrW(FWindow, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
        // The property keeps a bare pointer, so the cast fixes which base it points to. With
        // several bases the addresses can differ, and a reader must take it back as
        // CommandTarget*.
        SetPropW(FWindow, PeerProp, static_cast<CommandTarget*>(this));
        FDpi = DpiOf(FWindow);
    }
    ~Win32FormPeer() override
    {
        // The window outlives the labels' list by a little (the base destroys it).
        ServePaintedElements(FWindow, nullptr);
        if (FFont)
            DeleteObject(FFont);
    }

    int FrameTop() const override { return Frame().top; }
    int FrameLeft() const override { return Frame().left; }
    int FrameWidth() const override { return Frame().right - Frame().left; }
    int FrameHeight() const override { return Frame().bottom - Frame().top; }
    // The frame is in screen pixels, unlike SetClientSize, which takes designed ones. Each of the
    // four setters reads the other three values from the window at that moment, so a move by the
    // user is kept.
    void SetFrameTop(int v) override { MoveFrame(FrameLeft(), v, FrameWidth(), FrameHeight()); }
    void SetFrameLeft(int v) override { MoveFrame(v, FrameTop(), FrameWidth(), FrameHeight()); }
    void SetFrameWidth(int v) override { MoveFrame(FrameLeft(), FrameTop(), v, FrameHeight()); }
    void SetFrameHeight(int v) override { MoveFrame(FrameLeft(), FrameTop(), FrameWidth(), v); }
    void SetClientSize(TSize size) override
    {
        // AdjustWindowRectEx grows the rectangle outwards from the client area, which makes left
        // and top negative; the outer size is therefore the difference of the edges, not right and
        // bottom alone.
        RECT r{0, 0, Scaled(FWindow, size.Width), Scaled(FWindow, size.Height)};
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(FWindow, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(FWindow, GWL_EXSTYLE)));
        SetWindowPos(FWindow, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    TWindowState WindowState() const override
    {
        // A hidden window has no state worth asking for, so the one it will open in is reported.
        // Once visible, the window itself is asked, because the user can minimise or maximise it
        // without SetWindowState.
        if (!IsWindowVisible(FWindow))
            return FPendingState;
        if (IsIconic(FWindow))
            return TWindowState::wsMinimized;
        return IsZoomed(FWindow) ? TWindowState::wsMaximized : TWindowState::wsNormal;
    }
    void SetWindowState(TWindowState s) override
    {
        // ShowWindow would make a hidden form appear, so before Show the state is just remembered.
        FPendingState = s;
        if (IsWindowVisible(FWindow))
            ShowWindow(FWindow, ShowCommandFor(s));
    }
    void SetCaption(const UnicodeString& c) override { SetWindowTextW(FWindow, WideFrom(c).c_str()); }
    void SetIcon(const TIcon& icon) override
    {
        std::wstring name = WideFrom(icon.ResourceName);
        for (wchar_t& ch : name)
            ch = static_cast<wchar_t>(std::towupper(ch));
        HINSTANCE instance = GetModuleHandleW(nullptr);
        // The two sizes are loaded separately so that neither is stretched from the other. Where
        // the resource is missing, no message is sent and the icon in use stays.
        for (auto [which, size] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
            const int pixels = GetSystemMetrics(size);
            if (HANDLE image = LoadImageW(instance, name.c_str(), IMAGE_ICON, pixels, pixels, 0))
                SendMessageW(FWindow, WM_SETICON, which, reinterpret_cast<LPARAM>(image));
        }
    }
    void SetFont(const TFont& font) override
    {
        // Kept in points, so that Rescale can make the font anew for another DPI.
        FFontAsked = font;
        ApplyFont();
    }
    void SetTabOrder(const std::vector<TWinControl*>& controls) override
    {
        // Tab order follows the Z-order of sibling windows. The first control goes to the top and
        // each later one directly behind the control before it; the next control follows the
        // control itself, not its name label.
        HWND after = HWND_TOP;
        for (TWinControl* control : controls) {
            HWND window = HwndOf(*control);
            SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            PutNameLabelBefore(window);
            after = window;
        }
    }
    void Show() override
    {
        ShowWindow(FWindow, ShowCommandFor(FPendingState));
        // Paints at once instead of when the message queue runs empty.
        UpdateWindow(FWindow);
    }
    bool Showing() const override { return IsWindowVisible(FWindow); }
    // Sent, not posted: when this returns, the close query has been answered and an allowed close
    // has hidden the window. Called from inside that query it changes nothing, since the first
    // question is still open.
    void Close() override { SendMessageW(FWindow, WM_CLOSE, 0, 0); }

    LabelHost& Labels() override { return FLabels; }

private:
    static int ShowCommandFor(TWindowState s)
    {
        switch (s) {
        case TWindowState::wsMinimized:
            return SW_SHOWMINIMIZED;
        case TWindowState::wsMaximized:
            return SW_SHOWMAXIMIZED;
        case TWindowState::wsNormal:
            break;
        }
        return SW_SHOWNORMAL;
    }
    RECT Frame() const
    {
        RECT r{};
        GetWindowRect(FWindow, &r);
        return r;
    }
    void MoveFrame(int left, int top, int width, int height)
    {
        // A negative size is taken as zero.
        SetWindowPos(FWindow, nullptr, left, top, std::max(width, 0), std::max(height, 0),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void ApplyFont()
    {
        // The old font is deleted last: until WM_SETFONT has reached them, the window, its
        // controls and the labels still refer to it.
        HFONT old = FFont;
        // At 144 DPI the default 8 points become a height of -16, at 96 DPI -11.
        FFont = CreateFontW(FontHeightFor(FFontAsked.Size, FDpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                            DEFAULT_PITCH | FF_SWISS, WideFrom(FFontAsked.Name).c_str());
        FLabels.Font = FFont;
        // The form window keeps this handle and returns it for WM_GETFONT, so controls created
        // later can take it.
        SendMessageW(FWindow, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
        // This reaches nested child windows too, not just direct children; returning TRUE keeps
        // the enumeration going.
        EnumChildWindows(
            FWindow,
            [](HWND child, LPARAM font) {
                SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(FFont));
        InvalidateRect(FWindow, nullptr, TRUE);
        if (old)
            DeleteObject(old);
        // Painted labels have no window to receive WM_SETFONT, so they are told through the
        // control tree, after FLabels already holds the new font.
        NotifyLabels(FOwner);
    }
    static void NotifyLabels(TWinControl& parent)
    {
        for (int i = 0; i < parent.ControlCount(); ++i) {
            TControl* control = parent.Controls(i);
            // A label is told and not searched further; a window control is searched for labels
            // inside it.
            if (auto* label = dynamic_cast<TscLabel*>(control))
                label->FontChanged();
            else if (auto* child = dynamic_cast<TWinControl*>(control))
                NotifyLabels(*child);
        }
    }
    // The new monitor's DPI: the font at its size, every control at its
    // designed place in the new pixels.
    void Rescale(UINT dpi)
    {
        // The order matters: ApplyFont reads FDpi, and the controls are placed after they have the
        // new font. The window already has its new frame by now, as WM_DPICHANGED moves it before
        // calling back.
        FDpi = dpi;
        ApplyFont();
        PlaceAgain(FOwner);
        InvalidateRect(FWindow, nullptr, TRUE);
    }
    static void PlaceAgain(TWinControl& parent)
    {
        for (int i = 0; i < parent.ControlCount(); ++i) {
            TControl* control = parent.Controls(i);
            // Giving a peer its own bounds again looks idle, but the designed numbers now map to
            // other pixels. A control without a peer is skipped, though its children are still
            // visited.
            if (TControlPeer* peer = control->Peer())
                peer->Place(peer->Bounds());
            if (auto* child = dynamic_cast<TWinControl*>(control))
                PlaceAgain(*child);
        }
    }

    TForm& FOwner;
    FormCallbacks FCallbacks;
    LabelHost FLabels;
    TFont FFontAsked{Utf8ToUi("Tahoma"), 8};
    // Null until the first ApplyFont; afterwards owned here and deleted on replacement or in the
    // destructor.
    HFONT FFont = nullptr;
    UINT FDpi = DesignedDpi;
    // The state last asked for, used by Show; it does not follow what the user does to the window.
    TWindowState FPendingState = TWindowState::wsNormal;
};

} // namespace

// Throws std::runtime_error where the window cannot be created, so the result is never null.
std::unique_ptr<TFormPeer> CreateFormPeer(TForm& owner, int clientWidth, int clientHeight)
{
    return std::make_unique<Win32FormPeer>(owner, clientWidth, clientHeight);
}
