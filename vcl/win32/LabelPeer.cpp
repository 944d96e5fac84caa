// The label's peer over Win32 (LabelPeer.h): its state, how its host paints
// it (as the Qt backend paints a label) and what a screen reader learns of
// it.
#include "LabelPeer.h"

#include "DarkTheme.h"
#include "PeerWindow.h"
#include "Text.h"

#include "vcl/Peers.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace win32 {

// Keeps the state of one label and draws it into the window of its host, on which it depends for
// window, font and repainting. The constructor enters the label in the host's list and the
// destructor takes it out, so the host must outlive its labels. Setters that change the look store
// the value and invalidate the label's rectangle; the host's Paint later walks the list and draws
// from the stored state. A changed caption also goes through the host, which turns the label's
// place in the list into the index a screen reader is told.
class Win32LabelPeer final : public TLabelPeer {
public:
    Win32LabelPeer(LabelHost& host) : FHost(host) { FHost.Labels.push_back(this); }
    ~Win32LabelPeer() override
    {
        Invalidate();
        std::erase(FHost.Labels, this);
    }
    TRect Bounds() const override { return FBounds; }
    void Place(const TRect& bounds) override
    {
        // Invalidated before and after the move: the first call clears the place the label leaves,
        // the second draws it at the new one.
        Invalidate();
        FBounds = bounds;
        Invalidate();
    }
    bool Visible() const override { return FVisible; }
    void SetVisible(bool v) override
    {
        FVisible = v;
        Invalidate();
    }
    void SetName(const UnicodeString&) override {}
    void SetAccessibleName(const UnicodeString& name) override { FAccessibleName = WideFrom(name); }
    void SetCaption(const UnicodeString& c) override
    {
        std::wstring caption = WideFrom(c);
        // An unchanged caption neither repaints nor notifies, so a caller may set the same value
        // again at little cost.
        if (caption == FCaption)
            return;
        FCaption = std::move(caption);
        Invalidate();
        FHost.ValueChanged(this);
    }
    void SetAlignment(TAlignment a) override
    {
        FAlignment = a;
        Invalidate();
    }
    void SetDimmed(bool v) override
    {
        FDimmed = v;
        Invalidate();
    }
    void SetTransparent(bool v) override
    {
        FTransparent = v;
        Invalidate();
    }
    void SetFocusControl(TWinControl*) override {}
    TSize TextExtent(const UnicodeString& text) override
    {
        const std::wstring wide = WideFrom(text);
        HDC dc = GetDC(FHost.Window);
        // A DC from GetDC starts with the system font, so the host's font is selected for
        // measuring and the old one put back before release.
        HGDIOBJ old = SelectObject(dc, FHost.Font ? FHost.Font : GetStockObject(DEFAULT_GUI_FONT));
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(FHost.Window, dc);
        // The height comes from the font, not the text, so an empty caption still measures one
        // line high.
        return {Designed(FHost.Window, size.cx), Designed(FHost.Window, metrics.tmHeight)};
    }

    // As the Qt backend paints a label: an opaque one on the window colour,
    // the text centred vertically, a dimmed one in the dim text colour.
    void Paint(HDC dc) const
    {
        if (!FVisible)
            return;
        RECT r = PixelRect();
        if (!FTransparent)
            FillRect(dc, &r, BrushOf(CharcoalDarkSlate.Window));
        if (FCaption.empty())
            return;
        const UINT align = FAlignment == TAlignment::taCenter ? DT_CENTER
            : FAlignment == TAlignment::taRightJustify        ? DT_RIGHT
                                                              : DT_LEFT;
        SetTextColor(dc, FDimmed ? CharcoalDarkSlate.DimText : CharcoalDarkSlate.Text);
        // DT_VCENTER works only together with DT_SINGLELINE; DT_NOPREFIX draws an ampersand as
        // itself instead of underlining the next letter.
        DrawTextW(dc, FCaption.c_str(), static_cast<int>(FCaption.size()), &r,
                  align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

    // A label without a name of its own is named by what it shows.
    PaintedElement Accessible() const
    {
        if (FAccessibleName.empty())
            return {FCaption, {}, {}, PixelRect(), FVisible};
        // A hidden label is still reported, marked as not visible, so the indexes keep matching
        // the host's list.
        return {FAccessibleName, FCaption, {}, PixelRect(), FVisible};
    }

private:
    RECT PixelRect() const
    {
        HWND w = FHost.Window;
        const int left = Scaled(w, FBounds.Left), top = Scaled(w, FBounds.Top);
        return {left, top, left + Scaled(w, FBounds.Width), top + Scaled(w, FBounds.Height)};
    }
    void Invalidate() const
    {
        RECT r = PixelRect();
        // TRUE asks for the background to be erased, since a transparent label fills nothing
        // itself before drawing its text.
        InvalidateRect(FHost.Window, &r, TRUE);
    }

    LabelHost& FHost;
    TRect FBounds;
    std::wstring FCaption;
    std::wstring FAccessibleName;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    bool FVisible = true;
    bool FDimmed = false;
    bool FTransparent = true;
};

// Draws in list order, so a later label covers an earlier one where they overlap. The saved state
// gives the caller its font, text colour and background mode back.
void LabelHost::Paint(HDC dc) const
{
    const int saved = SaveDC(dc);
    if (Font)
        SelectObject(dc, Font);
    SetBkMode(dc, TRANSPARENT);
    for (const Win32LabelPeer* label : Labels)
        label->Paint(dc);
    RestoreDC(dc, saved);
}

void LabelHost::ValueChanged(const Win32LabelPeer* label) const
{
    const auto at = std::find(Labels.begin(), Labels.end(), label);
    if (at != Labels.end())
        NotifyElementValueChanged(Window, static_cast<int>(at - Labels.begin()));
}

PaintedElement LabelHost::ElementAt(int index) const
{
    // at() throws std::out_of_range for an index past the end; -1 becomes a huge size_t and throws
    // too.
    return Labels.at(static_cast<std::size_t>(index))->Accessible();
}

} // namespace win32

std::unique_ptr<TLabelPeer> CreateLabelPeer(TscLabel&, TWinControl& parent)
{
    // A null peer, or one that is no LabelParent, makes the cast null and ends in the exception.
    if (auto* host = dynamic_cast<win32::LabelParent*>(parent.WinPeer()))
        return std::make_unique<win32::Win32LabelPeer>(host->Labels());
    throw std::invalid_argument("A label needs a form or a panel to paint it");
}
