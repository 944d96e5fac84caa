// What every Win32 peer of the toolkit (vcl/Peers.h) shares: the window a
// windowed peer owns, how a control's WM_COMMAND reaches its peer, and the
// conversion between designed pixels (96 DPI), which the toolkit gives and
// asks for, and the pixels of the monitor the control's form is on. The
// peers of each kind (FormPeer.cpp, ControlPeers.cpp, PanelPeer.cpp,
// LabelPeer.cpp, PaintBoxPeer.cpp) build on this header; they live in the
// toolkit's library (vcl), not in vclwin32, as they call back into the
// toolkit's classes.
#pragma once

#include "Controls.h"
#include "Text.h"

#include "vcl/Peers.h"

#include <windows.h>

#include <string>

namespace win32 {

// The window properties a peer's window carries: the peer itself (as a
// CommandTarget) and the control's name, which lumivane-drive finds it by.
inline constexpr const wchar_t* PeerProp = L"LumivanePeer";
inline constexpr const wchar_t* NameProp = L"LumivaneName";

// What a control's window tells its parent (WM_COMMAND) reaches its peer.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    virtual void OnCommand(WORD code) = 0;
};

// Hands a command of the control's window to its peer, if it has one; the
// form's and the panel's window procedures call it.
void Dispatch(HWND control, WORD code);

// The form a control's window sits on (the window itself for a form).
HWND TopLevelOf(HWND window);
// A designed length in the pixels of window's monitor, and back.
int Scaled(HWND window, int designed);
int Designed(HWND window, int pixels);

// The window a windowed control's peer owns; nullptr for a control
// without a Win32 window.
HWND HwndOf(TWinControl& control);

// The window a windowed peer owns, whatever its kind: HwndOf finds it here.
class PeerWindow : public CommandTarget {
public:
    HWND Window() const { return FWindow; }
    void OnCommand(WORD) override {}

protected:
    HWND FWindow = nullptr;
};

// A windowed control's peer over one Win32 window: placed and shown at
// designed sizes, named for lumivane-drive and screen readers, its window
// (and its hidden name label) destroyed with it.
template <class Base>
class WindowPeer : public Base, public PeerWindow {
public:
    ~WindowPeer() override
    {
        if (FWindow) {
            RemovePropW(FWindow, PeerProp);
            RemovePropW(FWindow, NameProp);
            if (HWND label = NameLabelOf(FWindow))
                DestroyWindow(label);
            RemovePropW(FWindow, L"LumivaneNameLabel");
            DestroyWindow(FWindow);
        }
    }
    TRect Bounds() const override { return FBounds; }
    void Place(const TRect& bounds) override
    {
        FBounds = bounds;
        MoveWindow(FWindow, Scaled(FWindow, bounds.Left), Scaled(FWindow, bounds.Top), Scaled(FWindow, bounds.Width),
                   Scaled(FWindow, bounds.Height), TRUE);
    }
    bool Visible() const override { return FVisible; }
    void SetVisible(bool v) override
    {
        FVisible = v;
        ShowWindow(FWindow, v ? SW_SHOWNA : SW_HIDE);
    }
    void SetName(const UnicodeString& name) override
    {
        FName = WideFrom(name);
        SetPropW(FWindow, NameProp, const_cast<wchar_t*>(FName.c_str()));
    }
    void SetAccessibleName(const UnicodeString& name) override { NameControl(FWindow, WideFrom(name)); }
    TSize ClientSize() const override
    {
        RECT r;
        GetClientRect(FWindow, &r);
        return {Designed(FWindow, r.right), Designed(FWindow, r.bottom)};
    }

protected:
    // Takes the control's new window; it gets its parent's font.
    void Adopt(HWND window)
    {
        FWindow = window;
        SetPropW(FWindow, PeerProp, static_cast<CommandTarget*>(this));
        if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetParent(window), WM_GETFONT, 0, 0)))
            SendMessageW(FWindow, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }

    TRect FBounds;
    bool FVisible = true;
    std::wstring FName;
};

} // namespace win32
