// The painted control's peer over Win32: its window (PaintBox.cpp) paints
// through the owner's OnPaint on a GDI canvas scaled to the monitor's DPI,
// hands keys and clicks (in designed pixels) to the owner, and tells a screen
// reader of the parts the owner names (a list's lines or a table's cells).
#include "PeerWindow.h"

#include "Dpi.h"
#include "GdiCanvas.h"
#include "PaintBox.h"
#include "PaintedAccessible.h"
#include "Text.h"

#include "vcl/Peers.h"

#include <windows.h>

#include <algorithm>

namespace {

using namespace win32;

// Paints through the owner's OnPaint on a canvas scaled to the window's DPI;
// a screen reader asks the owner for its parts on every question.
class Win32PaintBoxPeer final : public WindowPeer<TPaintBoxPeer>, private PaintedElementList {
public:
    Win32PaintBoxPeer(TscPaintBox& owner, TWinControl& parent) : FOwner(owner)
    {
        FCallbacks.Paint = [this](HDC dc, const RECT& paint) {
            GdiCanvas canvas(dc, DpiOf(TopLevelOf(FWindow)), paint);
            FOwner.Paint(canvas);
        };
        FCallbacks.Key = [this](const TKeyPress& key) { FOwner.KeyDown(key); };
        FCallbacks.MouseDown = [this](POINT at) {
            FOwner.MouseDown({Designed(FWindow, at.x), Designed(FWindow, at.y)});
        };
        // The program paints its own focus cue.
        FCallbacks.FocusChanged = [this](bool focused) {
            InvalidateRect(FWindow, nullptr, FALSE);
            if (focused)
                PartFocused(FOwner.FocusedPart());
        };
        Adopt(CreatePaintBoxWindow(HwndOf(parent), &FCallbacks));
        ServePaintedElements(FWindow, this);
    }
    ~Win32PaintBoxPeer() override
    {
        // The window outlives this peer's members by a little (the base
        // destroys it): nothing may call back from here on.
        ServePaintedElements(FWindow, nullptr);
        DetachPaintBox(FWindow);
    }
    void Invalidate(const TRect& r) override { InvalidateSoon(FWindow, PixelRect(r)); }
    void Update() override
    {
        InvalidateGathered(FWindow);
        if (IsWindowVisible(FWindow))
            UpdateWindow(FWindow);
    }
    void SetPartsRole(TPartsRole role) override { FRole = role; }
    void PartFocused(int index) override
    {
        if (index >= 0 && Focused())
            NotifyElementFocused(FWindow, index);
    }
    void PartChanged(int index) override
    {
        if (index >= 0)
            NotifyElementValueChanged(FWindow, index);
    }
    void SetFocus() override { ::SetFocus(FWindow); }
    bool Focused() const override { return GetFocus() == FWindow; }

private:
    RECT PixelRect(const TRect& r) const
    {
        return {Scaled(FWindow, r.Left), Scaled(FWindow, r.Top), Scaled(FWindow, r.Left + r.Width),
                Scaled(FWindow, r.Top + r.Height)};
    }

    // PaintedElementList
    int ElementCount() const override { return std::max(FOwner.PartCount(), 0); }
    PaintedElement ElementAt(int index) const override
    {
        const TPaintPart part = FOwner.Part(index);
        return {WideFrom(part.Name), WideFrom(part.Value), WideFrom(part.Description), PixelRect(part.Bounds), true};
    }
    LONG OwnRole() const override { return FRole == TPartsRole::Cells ? ROLE_SYSTEM_TABLE : ROLE_SYSTEM_LIST; }
    LONG ElementRole() const override { return FRole == TPartsRole::Cells ? ROLE_SYSTEM_CELL : ROLE_SYSTEM_LISTITEM; }
    bool ElementsFocusable() const override { return true; }
    int FocusedIndex() const override { return FOwner.FocusedPart(); }

    TscPaintBox& FOwner;
    PaintBoxCallbacks FCallbacks;
    TPartsRole FRole = TPartsRole::Lines;
};

} // namespace

std::unique_ptr<TPaintBoxPeer> CreatePaintBoxPeer(TscPaintBox& owner, TWinControl& parent)
{
    return std::make_unique<Win32PaintBoxPeer>(owner, parent);
}
