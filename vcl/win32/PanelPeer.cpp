// The panel's peer over Win32: the panel's window (Panel.cpp) subclassed so
// that it paints the labels placed on it within its bevel, colours the
// controls on it in the dark look and passes their commands to their peers
// the way the form does.
#include "LabelPeer.h"
#include "PeerWindow.h"

#include "DarkTheme.h"
#include "PaintedAccessible.h"
#include "Panel.h"

#include "vcl/Peers.h"

#include <windows.h>
#include <commctrl.h>

namespace {

using namespace win32;

// Labels are cut off at the panel's bevel.
void PaintPanelAndLabels(HWND panel, HDC dc, const LabelHost& labels)
{
    PaintPanel(panel, dc);
    RECT client;
    GetClientRect(panel, &client);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, client.left + 1, client.top + 1, client.right - 1, client.bottom - 1);
    labels.Paint(dc);
    RestoreDC(dc, saved);
}

// Controls placed on a panel tell it their commands; it passes them on the
// way the form does.
LRESULT CALLBACK PanelSubclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data)
{
    auto* host = reinterpret_cast<LabelHost*>(data);
    switch (msg) {
    case WM_COMMAND:
        if (lp)
            Dispatch(reinterpret_cast<HWND>(lp), HIWORD(wp));
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(ColourControl(msg, reinterpret_cast<HDC>(wp)));
    case WM_DRAWITEM:
        DrawDarkButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintPanelAndLabels(hwnd, dc, *host);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        PaintPanelAndLabels(hwnd, reinterpret_cast<HDC>(wp), *host);
        return 0;
    case WM_SETFONT:
        host->Font = reinterpret_cast<HFONT>(wp);
        break;
    case WM_GETOBJECT:
        if (LRESULT answer = AnswerGetObject(hwnd, wp, lp))
            return answer;
        break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

class Win32PanelPeer final : public WindowPeer<TPanelPeer>, public LabelParent {
public:
    explicit Win32PanelPeer(TWinControl& parent)
    {
        Adopt(CreatePanel(HwndOf(parent), 0));
        FLabels.Window = FWindow;
        FLabels.Font = reinterpret_cast<HFONT>(SendMessageW(FWindow, WM_GETFONT, 0, 0));
        SetWindowSubclass(FWindow, PanelSubclass, 1, reinterpret_cast<DWORD_PTR>(&FLabels));
        ServePaintedElements(FWindow, &FLabels);
    }
    ~Win32PanelPeer() override
    {
        ServePaintedElements(FWindow, nullptr);
        RemoveWindowSubclass(FWindow, PanelSubclass, 1);
    }
    LabelHost& Labels() override { return FLabels; }

private:
    LabelHost FLabels;
};

} // namespace

std::unique_ptr<TPanelPeer> CreatePanelPeer(TscPanel&, TWinControl& parent)
{
    return std::make_unique<Win32PanelPeer>(parent);
}
