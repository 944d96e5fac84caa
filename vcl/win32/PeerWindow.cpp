// The helpers every Win32 peer shares (PeerWindow.h).
#include "PeerWindow.h"

#include "Dpi.h"

namespace win32 {

void Dispatch(HWND control, WORD code)
{
    if (auto* target = static_cast<CommandTarget*>(GetPropW(control, PeerProp)))
        target->OnCommand(code);
}

HWND TopLevelOf(HWND window)
{
    HWND root = GetAncestor(window, GA_ROOT);
    return root ? root : window;
}

int Scaled(HWND window, int designed)
{
    return ScaleToDpi(designed, DpiOf(TopLevelOf(window)));
}

int Designed(HWND window, int pixels)
{
    return MulDiv(pixels, static_cast<int>(DesignedDpi), static_cast<int>(DpiOf(TopLevelOf(window))));
}

// Every windowed peer is a PeerWindow (WindowPeer); a label's is not.
HWND HwndOf(TWinControl& control)
{
    if (auto* peer = dynamic_cast<PeerWindow*>(control.WinPeer()))
        return peer->Window();
    return nullptr;
}

} // namespace win32
