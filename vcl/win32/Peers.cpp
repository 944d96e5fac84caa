// The toolkit's peers over Win32 (vcl/Peers.h): the form, its standard
// controls, the labels its form or panel paints and the painted control,
// whose program draws on a canvas at the same scale. Sizes given to and asked
// of a peer are designed pixels (96 DPI); the peers scale at the window's
// edge by the DPI of the monitor the form is on and place everything again
// when the form moves to a monitor of another DPI.
#include "vcl/Peers.h"

#include "Application.h"
#include "Controls.h"
#include "DarkTheme.h"
#include "Dpi.h"
#include "FormWindow.h"
#include "GdiCanvas.h"
#include "PaintBox.h"
#include "PaintedAccessible.h"
#include "Panel.h"
#include "Text.h"

#include "vcl/Synchronize.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <stdexcept>
#include <utility>

namespace {

using namespace win32;

// Holds a CommandTarget pointer, set by Adopt and by the form's constructor. Dispatch casts it
// back to exactly that type, so nothing else may be stored under it.
constexpr const wchar_t* PeerProp = L"LumivanePeer";
constexpr const wchar_t* NameProp = L"LumivaneName";

// What a control's window tells its parent (WM_COMMAND) reaches its peer.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    virtual void OnCommand(WORD code) = 0;
};

// The code is the notification code from the high word of WM_COMMAND's wParam. Windows without the
// property are passed over.
void Dispatch(HWND control, WORD code)
{
    if (auto* target = static_cast<CommandTarget*>(GetPropW(control, PeerProp)))
        target->OnCommand(code);
}

HWND TopLevelOf(HWND window)
{
    // GetAncestor gives null for a handle it cannot resolve; the window then stands for itself.
    HWND root = GetAncestor(window, GA_ROOT);
    return root ? root : window;
}

// The DPI is taken from the top-level window, so a form and what sits on it scale alike. A
// designed length of 100 becomes 150 pixels at 144 DPI.
int Scaled(HWND window, int designed)
{
    return ScaleToDpi(designed, DpiOf(TopLevelOf(window)));
}

// The way back: 150 pixels at 144 DPI give 150 * 96 / 144 = 100. MulDiv rounds to the nearest
// whole number, so 5 pixels give 3 and converting back and forth can drift. Peers therefore keep
// the designed bounds they were given instead of reading them back from the window.
int Designed(HWND window, int pixels)
{
    return MulDiv(pixels, static_cast<int>(DesignedDpi), static_cast<int>(DpiOf(TopLevelOf(window))));
}

// Declared ahead because the peers' constructors need their parent's window, while the definition
// needs the peer classes complete.
HWND HwndOf(TWinControl& control);

// --- labels, painted by their form or panel ---------------------------------

class Win32LabelPeer;

// The labels a form or panel paints, in the order they were made; the
// same list answers a screen reader's questions about them. A form's
// controls follow its labels among its accessible children.
struct LabelHost final : PaintedElementList {
    HWND Window = nullptr;
    // Borrowed, not owned. Null leaves the device context's font in place when painting and
    // measures with the system's default GUI font.
    HFONT Font = nullptr;
    bool OfForm = false;
    // Pointers that are not owned: a label adds itself when constructed and takes itself out when
    // destroyed. The position is also the label's accessible index, so removing one renumbers
    // those behind it.
    std::vector<Win32LabelPeer*> Labels;
    void Paint(HDC dc) const;
    void ValueChanged(const Win32LabelPeer* label) const;
    int ElementCount() const override { return static_cast<int>(Labels.size()); }
    PaintedElement ElementAt(int index) const override;
    bool ChildWindowsFollow() const override { return OfForm; }
};

class Win32LabelPeer final : public TLabelPeer {
public:
    // The label keeps a reference to the host and uses it up to its destructor, so the host must
    // outlive it.
    Win32LabelPeer(LabelHost& host) : FHost(host) { FHost.Labels.push_back(this); }
    ~Win32LabelPeer() override
    {
        // Marks the label's area while its bounds are known; the paint that follows no longer
        // finds it in the list.
        Invalidate();
        std::erase(FHost.Labels, this);
    }
    TRect Bounds() const override { return FBounds; }
    void Place(const TRect& bounds) override
    {
        // The old place has to be repainted as well as the new one, or the text would stay visible
        // where it was.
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
        // An unchanged caption causes neither a repaint nor an event, which matters for values
        // that are set again and again.
        if (caption == FCaption)
            return;
        FCaption = std::move(caption);
        Invalidate();
        // Comes after the caption is stored, because a screen reader that reacts to the event asks
        // for the new text.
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
    // Measures with the font the label is painted in. The height is the font's line height, not
    // the text's, so an empty text has width 0 but still a full line of height.
    TSize TextExtent(const UnicodeString& text) override
    {
        const std::wstring wide = WideFrom(text);
        HDC dc = GetDC(FHost.Window);
        HGDIOBJ old = SelectObject(dc, FHost.Font ? FHost.Font : GetStockObject(DEFAULT_GUI_FONT));
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        // The previous font goes back before the device context is released, so the label's font
        // is not left selected in it.
        SelectObject(dc, old);
        ReleaseDC(FHost.Window, dc);
        return {Designed(FHost.Window, size.cx), Designed(FHost.Window, metrics.tmHeight)};
    }

    // As the Qt backend paints a label: an opaque one on the window colour,
    // the text centred vertically, a dimmed one in the dim text colour.
    void Paint(HDC dc) const
    {
        if (!FVisible)
            return;
        RECT r = PixelRect();
        // A transparent label leaves what its form or panel painted beneath it; only an opaque one
        // fills its rectangle first.
        if (!FTransparent)
            FillRect(dc, &r, BrushOf(CharcoalDarkSlate.Window));
        if (FCaption.empty())
            return;
        const UINT align = FAlignment == TAlignment::taCenter ? DT_CENTER
            : FAlignment == TAlignment::taRightJustify        ? DT_RIGHT
                                                              : DT_LEFT;
        // Only the colour is set here. LabelHost::Paint has already selected the font and the
        // transparent background mode, and it restores the device context after the last label.
        SetTextColor(dc, FDimmed ? CharcoalDarkSlate.DimText : CharcoalDarkSlate.Text);
        // DT_VCENTER takes effect only together with DT_SINGLELINE. DT_NOPREFIX keeps an ampersand
        // in the caption from turning into an underline.
        DrawTextW(dc, FCaption.c_str(), static_cast<int>(FCaption.size()), &r,
                  align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

    // A label without a name of its own is named by what it shows.
    PaintedElement Accessible() const
    {
        // Without its own name, the caption "12.5" is the name and the value is empty; with the
        // name "Channel 12", that is the name and "12.5" the value.
        if (FAccessibleName.empty())
            return {FCaption, {}, {}, PixelRect(), FVisible};
        return {FAccessibleName, FCaption, {}, PixelRect(), FVisible};
    }

private:
    RECT PixelRect() const
    {
        // Scaled on every call, so a change of DPI needs no update here. At 144 DPI, a left of 10
        // and a width of 100 give 15 to 165.
        HWND w = FHost.Window;
        const int left = Scaled(w, FBounds.Left), top = Scaled(w, FBounds.Top);
        return {left, top, left + Scaled(w, FBounds.Width), top + Scaled(w, FBounds.Height)};
    }
    void Invalidate() const
    {
        RECT r = PixelRect();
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

void LabelHost::Paint(HDC dc) const
{
    // Saving the state once covers the font, background mode and text colour, which the labels
    // change without putting them back.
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
    // The index is looked up at the time of the event, because it shifts when labels are removed.
    // A label not in the list is passed over.
    const auto at = std::find(Labels.begin(), Labels.end(), label);
    if (at != Labels.end())
        NotifyElementValueChanged(Window, static_cast<int>(at - Labels.begin()));
}

PaintedElement LabelHost::ElementAt(int index) const
{
    // at() checks the range and throws for a wrong index; Classify asks only for indexes below
    // ElementCount.
    return Labels.at(static_cast<std::size_t>(index))->Accessible();
}

// --- windowed controls --------------------------------------------------------

template <class Base>
class WindowPeer : public Base, public CommandTarget {
public:
    // Runs after the derived peer's destructor, so the window still exists while that one detaches
    // from it. The properties go first: messages sent while the window is destroyed then find no
    // peer, and the name property no longer points into FName.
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
        // The designed bounds are kept as given. PlaceAgain feeds them back after a change of DPI,
        // so rounding errors do not add up from monitor to monitor.
        FBounds = bounds;
        MoveWindow(FWindow, Scaled(FWindow, bounds.Left), Scaled(FWindow, bounds.Top), Scaled(FWindow, bounds.Width),
                   Scaled(FWindow, bounds.Height), TRUE);
    }
    bool Visible() const override { return FVisible; }
    void SetVisible(bool v) override
    {
        FVisible = v;
        // SW_SHOWNA shows the control without activating it, so the focus stays where it was.
        ShowWindow(FWindow, v ? SW_SHOWNA : SW_HIDE);
    }
    void SetName(const UnicodeString& name) override
    {
        FName = WideFrom(name);
        // The property holds a pointer to FName's own characters, not a copy. Assigning FName can
        // move them, so the property is set again after each change.
        SetPropW(FWindow, NameProp, const_cast<wchar_t*>(FName.c_str()));
    }
    void SetAccessibleName(const UnicodeString& name) override { NameControl(FWindow, WideFrom(name)); }
    TSize ClientSize() const override
    {
        RECT r;
        GetClientRect(FWindow, &r);
        // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
        return {Designed(FWindow, r.right), Designed(FWindow, r.bottom)};
    }
    void OnCommand(WORD) override {}

    HWND Window() const { return FWindow; }

protected:
    void Adopt(HWND window)
    {
        FWindow = window;
        // The cast matters: this class has several bases, and the CommandTarget part can lie at
        // another address than the object. Dispatch gets an untyped pointer back and relies on its
        // being that part.
        SetPropW(FWindow, PeerProp, static_cast<CommandTarget*>(this));
        // Asks the parent for its font; if it has none, the window keeps its own default. Later
        // font changes reach the control through the form's ApplyFont.
        if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetParent(window), WM_GETFONT, 0, 0)))
            SendMessageW(FWindow, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }

    HWND FWindow = nullptr;
    TRect FBounds;
    // What the program asked for, which can differ from what is on screen, for instance while the
    // form is hidden.
    bool FVisible = true;
    std::wstring FName;
};

class Win32MemoPeer final : public WindowPeer<TMemoPeer> {
public:
    explicit Win32MemoPeer(TWinControl& parent) { Adopt(CreateLogEdit(HwndOf(parent), 0)); }
    void AddLine(const UnicodeString& line) override { AppendLogLine(FWindow, WideFrom(line)); }
    void ClearLines() override { SetWindowTextW(FWindow, L""); }
    // Lines as the program added them, not as word wrap shows them.
    int LineCount() const override { return static_cast<int>(Lines().size()); }
    UnicodeString Line(int index) const override
    {
        // The text is split once and kept for both the range check and the access; an index
        // outside it gives an empty string.
        const auto lines = Lines();
        return index >= 0 && index < static_cast<int>(lines.size()) ? FromWide(lines[static_cast<std::size_t>(index)])
                                                                    : UnicodeString();
    }

private:
    std::vector<std::wstring> Lines() const
    {
        const std::wstring text = WindowText(FWindow);
        std::vector<std::wstring> lines;
        // An empty memo has no lines, while the loop below would report one empty line.
        if (text.empty())
            return lines;
        std::size_t start = 0;
        for (;;) {
            // For "a", a line break and "b", the first break is at 1, so "a" is taken and start
            // moves to 3, then "b" is taken up to the end. At the last line end is npos, and
            // substr cuts the count down to what is left. A text ending in a break gives an empty
            // last line.
            const std::size_t end = text.find(L"\r\n", start);
            lines.push_back(text.substr(start, end - start));
            if (end == std::wstring::npos)
                break;
            start = end + 2;
        }
        return lines;
    }
};

class Win32ButtonPeer final : public WindowPeer<TButtonPeer> {
public:
    Win32ButtonPeer(TscButton& owner, TWinControl& parent) : FOwner(owner)
    {
        Adopt(CreateDarkButton(HwndOf(parent), 0, L""));
    }
    void SetCaption(const UnicodeString& c) override
    {
        SetWindowTextW(FWindow, WideFrom(c).c_str());
        InvalidateRect(FWindow, nullptr, TRUE);
    }
    void OnCommand(WORD code) override
    {
        // Other notifications, such as the button getting the focus, are not clicks.
        if (code == BN_CLICKED)
            FOwner.Click();
    }

private:
    // Called back on a click, so it has to be alive as long as the window can send commands.
    TscButton& FOwner;
};

class Win32ComboBoxPeer final : public WindowPeer<TComboBoxPeer> {
public:
    Win32ComboBoxPeer(TscComboBox& owner, TWinControl& parent) : FOwner(owner)
    {
        Adopt(CreateDeviceCombo(HwndOf(parent), 0));
    }
    // The drop-down list's height comes with the bounds' height: Win32 sizes
    // a combo box's window to the field plus its open list.
    void Place(const TRect& bounds) override
    {
        // Stored without the extra height, so Bounds returns what was asked for and placing again
        // does not add the list's height twice.
        FBounds = bounds;
        // A field of height 21 gets a window 221 high in designed pixels: 200 for the open list,
        // scaled together with the field.
        MoveWindow(FWindow, Scaled(FWindow, bounds.Left), Scaled(FWindow, bounds.Top), Scaled(FWindow, bounds.Width),
                   Scaled(FWindow, bounds.Height + 200), TRUE);
    }
    int AddItem(const UnicodeString& item) override
    {
        const std::wstring wide = WideFrom(item);
        // CB_INSERTSTRING at the end keeps the program's order.
        return static_cast<int>(
            SendMessageW(FWindow, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wide.c_str())));
    }
    int ItemCount() const override { return static_cast<int>(SendMessageW(FWindow, CB_GETCOUNT, 0, 0)); }
    UnicodeString Item(int index) const override
    {
        // The length comes without the terminator; CB_ERR means there is no item at this index.
        const LRESULT length = SendMessageW(FWindow, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
        if (length == CB_ERR)
            return {};
        // CB_GETLBTEXT writes a terminator as well, so the buffer has one character more, which
        // the resize below takes off again.
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(FWindow, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        return FromWide(text);
    }
    // CB_ERR is -1, so no selection reads as index -1; setting -1 clears the selection.
    int ItemIndex() const override { return static_cast<int>(SendMessageW(FWindow, CB_GETCURSEL, 0, 0)); }
    void SetItemIndex(int i) override { SendMessageW(FWindow, CB_SETCURSEL, static_cast<WPARAM>(i), 0); }
    // Item 0 addresses the height of the list's items; the field's own height would take -1.
    void SetItemHeight(int h) override { SendMessageW(FWindow, CB_SETITEMHEIGHT, 0, Scaled(FWindow, h)); }
    // Only a user's choice: CB_SETCURSEL sends no CBN_SELCHANGE.
    void OnCommand(WORD code) override
    {
        if (code == CBN_SELCHANGE)
            FOwner.Change();
    }

private:
    TscComboBox& FOwner;
};

// Digits of any script count by their value; anything else is dropped.
int ParseDigits(const std::wstring& text, int minValue, int maxValue)
{
    // Reads the field's text digit by digit: in the range 0 to 100, "1a2" gives 12, "250" gives
    // 100, and a text without digits gives the minimum. minValue must not be above maxValue, as
    // std::clamp requires.
    long long value = 0;
    bool any = false;
    for (wchar_t ch : text) {
        WORD type = 0;
        if (!GetStringTypeW(CT_CTYPE1, &ch, 1, &type) || !(type & C1_DIGIT))
            continue;
        // Turns a digit of another script into its counterpart from 0 to 9. What does not fold to
        // one of these is skipped.
        wchar_t folded = ch;
        FoldStringW(MAP_FOLDDIGITS, &ch, 1, &folded, 1);
        if (folded < L'0' || folded > L'9')
            continue;
        // Stops growing at a billion, so a very long run of digits cannot overflow, and the result
        // still fits an int.
        value = std::min<long long>(value * 10 + (folded - L'0'), 1'000'000'000LL);
        any = true;
    }
    if (!any)
        return minValue;
    return static_cast<int>(std::clamp<long long>(value, minValue, maxValue));
}

class Win32SpinEditPeer final : public WindowPeer<TSpinEditPeer> {
public:
    Win32SpinEditPeer(TscSpinEdit& owner, TWinControl& parent) : FOwner(owner)
    {
        // The members already have their initial values here, so the edit is created with the
        // range 0 to 100 and the value 0. The guard keeps a text change during creation from
        // counting as the user's.
        const ProgramChange quiet(FProgramChange);
        Adopt(CreateSpinEdit(HwndOf(parent), 0, FMin, FMax, FMin));
    }
    // The up-down is a window of its own that the base class does not know. It is destroyed here,
    // while the edit it is looked up through still exists.
    ~Win32SpinEditPeer() override { DestroyWindow(SpinUpDownOf(FWindow)); }
    void Place(const TRect& bounds) override
    {
        // Moves the edit only; setting the buddy again makes the up-down line up with it at its
        // new place.
        WindowPeer::Place(bounds);
        // The up-down sits inside the edit's right edge again.
        SendMessageW(SpinUpDownOf(FWindow), UDM_SETBUDDY, reinterpret_cast<WPARAM>(FWindow), 0);
    }
    void SetVisible(bool v) override
    {
        WindowPeer::SetVisible(v);
        // Hiding the edit does not hide the up-down, so it is shown and hidden alongside.
        ShowWindow(SpinUpDownOf(FWindow), v ? SW_SHOWNA : SW_HIDE);
    }
    // Read from the text each time, so the result is in range even while the field shows something
    // else: 250 typed into 0 to 100 reads as 100 before the focus leaves.
    int Value() const override { return ParseDigits(WindowText(FWindow), FMin, FMax); }
    void SetValue(int v) override
    {
        const ProgramChange quiet(FProgramChange);
        SetSpinValue(FWindow, v);
    }
    int MinValue() const override { return FMin; }
    int MaxValue() const override { return FMax; }
    void SetRange(int minValue, int maxValue) override
    {
        const ProgramChange quiet(FProgramChange);
        // Value clamps by these two from now on, even before the text itself is brought into the
        // new range.
        FMin = minValue;
        FMax = maxValue;
        SendMessageW(SpinUpDownOf(FWindow), UDM_SETRANGE32, minValue, maxValue);
    }
    // Leaving the field shows the clamped value. The text changes as the
    // user types or steps; the program's own changes call no handler.
    void OnCommand(WORD code) override
    {
        // Value reads and clamps the text, and writing it back replaces what was typed. The guard
        // keeps this rewrite from calling Change; the typing itself already did.
        if (code == EN_KILLFOCUS) {
            const ProgramChange quiet(FProgramChange);
            SetSpinValue(FWindow, Value());
        } else if (code == EN_CHANGE && !FProgramChange) {
            FOwner.Change();
        }
    }

private:
    // Set while the program itself changes the text.
    struct ProgramChange {
        // Remembers the earlier state and restores that, not false, so a guard ending inside
        // another one does not lift the outer one.
        explicit ProgramChange(bool& flag) : Flag(flag), Before(flag) { Flag = true; }
        ~ProgramChange() { Flag = Before; }
        bool& Flag;
        bool Before;
    };
    TscSpinEdit& FOwner;
    bool FProgramChange = false;
    int FMin = 0;
    int FMax = 100;
};

// Labels are cut off at the panel's bevel.
void PaintPanelAndLabels(HWND panel, HDC dc, const LabelHost& labels)
{
    // The background and bevel go first, before clipping, since they need the whole client area.
    PaintPanel(panel, dc);
    RECT client;
    GetClientRect(panel, &client);
    const int saved = SaveDC(dc);
    // One pixel less on each side, the width of the bevel. RestoreDC takes the clipping away
    // again, so the caller's device context comes back unchanged.
    IntersectClipRect(dc, client.left + 1, client.top + 1, client.right - 1, client.bottom - 1);
    labels.Paint(dc);
    RestoreDC(dc, saved);
}

// Controls placed on a panel tell it their commands; it passes them on the
// way the form does.
LRESULT CALLBACK PanelSubclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data)
{
    // The address of the peer's FLabels, passed by the constructor; it is valid until the
    // destructor removes the subclass.
    auto* host = reinterpret_cast<LabelHost*>(data);
    switch (msg) {
    case WM_COMMAND:
        // lp is the control's window; it is 0 for a menu or an accelerator, which have no peer to
        // reach.
        if (lp)
            Dispatch(reinterpret_cast<HWND>(lp), HIWORD(wp));
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // Windows takes the result as the brush for the control's background.
        return reinterpret_cast<LRESULT>(ColourControl(msg, reinterpret_cast<HDC>(wp)));
    case WM_DRAWITEM:
        DrawDarkButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // Handled here without passing the message on, so the panel's own WM_PAINT, which knows no
        // labels, does not paint over them.
        PaintPanelAndLabels(hwnd, dc, *host);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        PaintPanelAndLabels(hwnd, reinterpret_cast<HDC>(wp), *host);
        return 0;
    case WM_SETFONT:
        // Kept for the labels and still passed on, because the panel's own procedure stores the
        // font for WM_GETFONT.
        host->Font = reinterpret_cast<HFONT>(wp);
        break;
    case WM_GETOBJECT:
        // A 0 means the request was not for the painted content, or no object could be made; the
        // default then answers.
        if (LRESULT answer = AnswerGetObject(hwnd, wp, lp))
            return answer;
        break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

class Win32PanelPeer final : public WindowPeer<TPanelPeer> {
public:
    explicit Win32PanelPeer(TWinControl& parent)
    {
        Adopt(CreatePanel(HwndOf(parent), 0));
        FLabels.Window = FWindow;
        // Adopt has already sent the font, before the subclass was there to note it, so it is
        // fetched once by hand.
        FLabels.Font = reinterpret_cast<HFONT>(SendMessageW(FWindow, WM_GETFONT, 0, 0));
        SetWindowSubclass(FWindow, PanelSubclass, 1, reinterpret_cast<DWORD_PTR>(&FLabels));
        ServePaintedElements(FWindow, &FLabels);
    }
    ~Win32PanelPeer() override
    {
        // FLabels is gone before the base class destroys the window. Both ways from the window to
        // it, the property and the subclass data, have to be cut here.
        ServePaintedElements(FWindow, nullptr);
        RemoveWindowSubclass(FWindow, PanelSubclass, 1);
    }
    LabelHost& Labels() { return FLabels; }

private:
    LabelHost FLabels;
};

// --- the painted control -------------------------------------------------------

// Paints through the owner's OnPaint on a canvas scaled to the window's DPI;
// a screen reader asks the owner for its parts on every question.
class Win32PaintBoxPeer final : public WindowPeer<TPaintBoxPeer>, private PaintedElementList {
public:
    Win32PaintBoxPeer(TscPaintBox& owner, TWinControl& parent) : FOwner(owner)
    {
        // The callbacks are filled before the window is created, because it receives their address
        // and not a copy. They and this peer must therefore stay where they are while it is
        // attached.
        FCallbacks.Paint = [this](HDC dc, const RECT& paint) {
            GdiCanvas canvas(dc, DpiOf(TopLevelOf(FWindow)), paint);
            FOwner.Paint(canvas);
        };
        FCallbacks.Key = [this](const TKeyPress& key) { FOwner.KeyDown(key); };
        FCallbacks.MouseDown = [this](POINT at) {
            // The window reports pixels; the owner works in designed ones, the same scale its
            // canvas uses.
            FOwner.MouseDown({Designed(FWindow, at.x), Designed(FWindow, at.y)});
        };
        // The program paints its own focus cue.
        FCallbacks.FocusChanged = [this](bool focused) {
            // Repainted on gaining and on losing the focus, so the cue also disappears.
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
        // Reported only while the window has the focus. A part chosen before that is reported by
        // FocusChanged when the focus arrives.
        if (index >= 0 && Focused())
            NotifyElementFocused(FWindow, index);
    }
    void PartChanged(int index) override
    {
        // A negative index stands for no part and is not reported.
        if (index >= 0)
            NotifyElementValueChanged(FWindow, index);
    }
    void SetFocus() override { ::SetFocus(FWindow); }
    bool Focused() const override { return GetFocus() == FWindow; }

private:
    RECT PixelRect(const TRect& r) const
    {
        // Scales the edges, not the width: a part ending at 15 and its neighbour starting at 15
        // both use Scaled(15), so rounding leaves no gap or overlap between them.
        return {Scaled(FWindow, r.Left), Scaled(FWindow, r.Top), Scaled(FWindow, r.Left + r.Width),
                Scaled(FWindow, r.Top + r.Height)};
    }

    // PaintedElementList
    int ElementCount() const override { return std::max(FOwner.PartCount(), 0); }
    PaintedElement ElementAt(int index) const override
    {
        // Asked of the owner for each question, so the answer follows the program's data without
        // anything to keep in step.
        const TPaintPart part = FOwner.Part(index);
        return {WideFrom(part.Name), WideFrom(part.Value), WideFrom(part.Description), PixelRect(part.Bounds), true};
    }
    // The window's role and that of its parts have to match: a table of cells or a list of items.
    LONG OwnRole() const override { return FRole == TPartsRole::Cells ? ROLE_SYSTEM_TABLE : ROLE_SYSTEM_LIST; }
    LONG ElementRole() const override { return FRole == TPartsRole::Cells ? ROLE_SYSTEM_CELL : ROLE_SYSTEM_LISTITEM; }
    bool ElementsFocusable() const override { return true; }
    int FocusedIndex() const override { return FOwner.FocusedPart(); }

    TscPaintBox& FOwner;
    PaintBoxCallbacks FCallbacks;
    TPartsRole FRole = TPartsRole::Lines;
};

// --- the form -------------------------------------------------------------------

class Win32FormPeer final : public WindowPeer<TFormPeer> {
public:
    Win32FormPeer(TForm& owner, int clientWidth, int clientHeight) : FOwner(owner)
    {
        // Filled before CreateFormWindow, which gets their address.
        FCallbacks.CloseQuery = [this] { return FOwner.CloseQuery(); };
        FCallbacks.Hidden = [this] {
            // Only the main form's hiding ends the application; another form just disappears.
            if (Application && Application->MainForm() == &FOwner)
                Application->MainFormClosed();
        };
        FCallbacks.Command = [](HWND control, WORD code) { Dispatch(control, code); };
        FCallbacks.Resized = [this](int, int) { FOwner.Resized(); };
        FCallbacks.DpiChanged = [this](UINT dpi) { Rescale(dpi); };
        FCallbacks.Paint = [this](HDC dc) { FLabels.Paint(dc); };
        // A form has no parent to take a font from, so it does not go through Adopt and sets its
        // peer property itself further down.
        FWindow = CreateFormWindow(L"", clientWidth, clientHeight, &FCallbacks);
        // FWindow is null here, so the base class destructor that runs after the throw has nothing
        // to destroy.
        if (!FWindow)
            throw std::runtime_error("Cannot create the window");
        FLabels.Window = FWindow;
        // Makes the form's controls follow its labels as accessible children.
        FLabels.OfForm = true;
        ServePaintedElements(FWindow, &FLabels);
        // Tab moves the focus between the form's controls.
        SetWindowLongPtrW(FWindow, GWL_EXSTYLE, GetWindowLongPtrW(FWindow, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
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

    // The frame's values are pixels as GetWindowRect gives them, without conversion to designed
    // ones, unlike Bounds and ClientSize.
    int FrameTop() const override { return Frame().top; }
    int FrameLeft() const override { return Frame().left; }
    int FrameWidth() const override { return Frame().right - Frame().left; }
    int FrameHeight() const override { return Frame().bottom - Frame().top; }
    // Each of these setters changes one value and reads the other three from the window, so they
    // can be called in any order.
    void SetFrameTop(int v) override { MoveFrame(FrameLeft(), v, FrameWidth(), FrameHeight()); }
    void SetFrameLeft(int v) override { MoveFrame(v, FrameTop(), FrameWidth(), FrameHeight()); }
    void SetFrameWidth(int v) override { MoveFrame(FrameLeft(), FrameTop(), v, FrameHeight()); }
    void SetFrameHeight(int v) override { MoveFrame(FrameLeft(), FrameTop(), FrameWidth(), v); }
    void SetClientSize(TSize size) override
    {
        // Starts from the wanted client area in pixels and lets Windows add the frame. The result
        // begins at negative coordinates, so the full size is the difference of the edges, not
        // right and bottom alone.
        RECT r{0, 0, Scaled(FWindow, size.Width), Scaled(FWindow, size.Height)};
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(FWindow, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(FWindow, GWL_EXSTYLE)));
        SetWindowPos(FWindow, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    TWindowState WindowState() const override
    {
        // Before the form is shown its state is only a wish, kept in FPendingState; afterwards the
        // window itself is asked, since the user can change it.
        if (!IsWindowVisible(FWindow))
            return FPendingState;
        if (IsIconic(FWindow))
            return TWindowState::wsMinimized;
        return IsZoomed(FWindow) ? TWindowState::wsMaximized : TWindowState::wsNormal;
    }
    void SetWindowState(TWindowState s) override
    {
        // Stored in either case. A hidden form must not be shown by this, so Show applies the
        // state later.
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
        // The large and the small icon are loaded at their own sizes. If one is not found, the
        // window keeps what it had for that size.
        for (auto [which, size] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
            const int pixels = GetSystemMetrics(size);
            if (HANDLE image = LoadImageW(instance, name.c_str(), IMAGE_ICON, pixels, pixels, 0))
                SendMessageW(FWindow, WM_SETICON, which, reinterpret_cast<LPARAM>(image));
        }
    }
    void SetFont(const TFont& font) override
    {
        FFontAsked = font;
        ApplyFont();
    }
    void SetTabOrder(const std::vector<TWinControl*>& controls) override
    {
        // Windows tabs through siblings in their z-order, so the first control goes on top and
        // each further one right behind the one before it.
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
        // Paints at once instead of waiting for the message loop.
        UpdateWindow(FWindow);
    }
    bool Showing() const override { return IsWindowVisible(FWindow); }
    // Sent, not posted: the call returns after the window has dealt with the request.
    void Close() override { SendMessageW(FWindow, WM_CLOSE, 0, 0); }

    TSize ClientSize() const override
    {
        RECT r;
        GetClientRect(FWindow, &r);
        return {Designed(FWindow, r.right), Designed(FWindow, r.bottom)};
    }

    LabelHost& Labels() { return FLabels; }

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
        // A negative size asked for by the program becomes 0.
        SetWindowPos(FWindow, nullptr, left, top, std::max(width, 0), std::max(height, 0),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void ApplyFont()
    {
        // Kept until every window has the new font; deleting it earlier would leave controls
        // painting with a dead handle.
        HFONT old = FFont;
        FFont = CreateFontW(FontHeightFor(FFontAsked.Size, FDpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                            DEFAULT_PITCH | FF_SWISS, WideFrom(FFontAsked.Name).c_str());
        FLabels.Font = FFont;
        SendMessageW(FWindow, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
        // Reaches the controls on panels too, because the enumeration includes children of
        // children. A panel's subclass notes the font for its labels on the way.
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
        // Labels have no window and get no WM_SETFONT, so the toolkit's objects are told. This
        // comes last, when both hosts already hold the new font for anything measured with it.
        NotifyLabels(FOwner);
    }
    static void NotifyLabels(TWinControl& parent)
    {
        for (int i = 0; i < parent.ControlCount(); ++i) {
            TControl* control = parent.Controls(i);
            // A control is either a label, which is told, or a windowed one, whose own children
            // are searched in turn.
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
        // Set before ApplyFont, which computes the font's height from it.
        FDpi = dpi;
        ApplyFont();
        PlaceAgain(FOwner);
        InvalidateRect(FWindow, nullptr, TRUE);
    }
    static void PlaceAgain(TWinControl& parent)
    {
        for (int i = 0; i < parent.ControlCount(); ++i) {
            TControl* control = parent.Controls(i);
            // Gives the peer the designed bounds it already has; the new pixels come from Scaled
            // asking for the DPI again. The call is virtual, so a combo box adds its list height
            // and a spin edit moves its up-down.
            if (TControlPeer* peer = control->Peer())
                peer->Place(peer->Bounds());
            if (auto* child = dynamic_cast<TWinControl*>(control))
                PlaceAgain(*child);
        }
    }

    TForm& FOwner;
    FormCallbacks FCallbacks;
    LabelHost FLabels;
    // Used if the DPI changes before the program has set a font of its own.
    TFont FFontAsked{Utf8ToUi("Tahoma"), 8};
    // Made and owned by this peer: ApplyFont replaces it and the destructor deletes the last one.
    // The labels and controls only borrow it.
    HFONT FFont = nullptr;
    UINT FDpi = DesignedDpi;
    TWindowState FPendingState = TWindowState::wsNormal;
};

// The peers' common base is a template, so each kind is tried in turn. A new kind of windowed peer
// has to be added here, or controls placed on it would get no parent window. Without a peer the
// casts give null, and so does the function.
HWND HwndOf(TWinControl& control)
{
    TWinControlPeer* peer = control.WinPeer();
    if (auto* form = dynamic_cast<Win32FormPeer*>(peer))
        return form->Window();
    if (auto* panel = dynamic_cast<Win32PanelPeer*>(peer))
        return panel->Window();
    if (auto* memo = dynamic_cast<Win32MemoPeer*>(peer))
        return memo->Window();
    if (auto* button = dynamic_cast<Win32ButtonPeer*>(peer))
        return button->Window();
    if (auto* combo = dynamic_cast<Win32ComboBoxPeer*>(peer))
        return combo->Window();
    if (auto* spin = dynamic_cast<Win32SpinEditPeer*>(peer))
        return spin->Window();
    if (auto* paintBox = dynamic_cast<Win32PaintBoxPeer*>(peer))
        return paintBox->Window();
    return nullptr;
}

} // namespace

std::unique_ptr<TFormPeer> CreateFormPeer(TForm& owner, int clientWidth, int clientHeight)
{
    return std::make_unique<Win32FormPeer>(owner, clientWidth, clientHeight);
}

std::unique_ptr<TMemoPeer> CreateMemoPeer(TscMemo&, TWinControl& parent)
{
    return std::make_unique<Win32MemoPeer>(parent);
}

std::unique_ptr<TButtonPeer> CreateButtonPeer(TscButton& owner, TWinControl& parent)
{
    return std::make_unique<Win32ButtonPeer>(owner, parent);
}

std::unique_ptr<TComboBoxPeer> CreateComboBoxPeer(TscComboBox& owner, TWinControl& parent)
{
    return std::make_unique<Win32ComboBoxPeer>(owner, parent);
}

std::unique_ptr<TSpinEditPeer> CreateSpinEditPeer(TscSpinEdit& owner, TWinControl& parent)
{
    return std::make_unique<Win32SpinEditPeer>(owner, parent);
}

std::unique_ptr<TLabelPeer> CreateLabelPeer(TscLabel&, TWinControl& parent)
{
    // A label has no window, so it needs a parent that paints labels: it joins the list of the
    // form or panel, and any other parent is refused with an exception.
    TWinControlPeer* peer = parent.WinPeer();
    if (auto* form = dynamic_cast<Win32FormPeer*>(peer))
        return std::make_unique<Win32LabelPeer>(form->Labels());
    if (auto* panel = dynamic_cast<Win32PanelPeer*>(peer))
        return std::make_unique<Win32LabelPeer>(panel->Labels());
    throw std::invalid_argument("A label needs a form or a panel to paint it");
}

std::unique_ptr<TPanelPeer> CreatePanelPeer(TscPanel&, TWinControl& parent)
{
    return std::make_unique<Win32PanelPeer>(parent);
}

std::unique_ptr<TPaintBoxPeer> CreatePaintBoxPeer(TscPaintBox& owner, TWinControl& parent)
{
    return std::make_unique<Win32PaintBoxPeer>(owner, parent);
}

// --- the application --------------------------------------------------------------

namespace Backend {

void StartApplication(int&, char**)
{
    // Qualified because this namespace has a function of the same name, which does nothing.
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
    // The callback is a plain function and cannot capture, so the list travels through the last
    // parameter.
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) {
            auto* screens = reinterpret_cast<std::vector<TScreenArea>*>(data);
            MONITORINFO info{};
            // GetMonitorInfoW needs the structure's size filled in before the call.
            info.cbSize = sizeof info;
            // TRUE continues with the next monitor, so one that cannot be read is left out without
            // ending the enumeration.
            if (!GetMonitorInfoW(monitor, &info))
                return TRUE;
            // From edges to sizes: a second monitor from 1920 to 3840 has its left at 1920 and a
            // width of 1920.
            const auto rectOf = [](const RECT& r) { return TRect{r.left, r.top, r.right - r.left, r.bottom - r.top}; };
            const TScreenArea screen{rectOf(info.rcMonitor), rectOf(info.rcWork)};
            // The primary monitor is put in front whenever it turns up, so callers find it first.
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
    const std::wstring wide = WideFrom(name);
    // Compared character by character without regard to case, so "charcoal dark slate" is accepted
    // too; -1 lets the function find the constant's length itself.
    return CompareStringOrdinal(wide.c_str(), static_cast<int>(wide.size()), L"Charcoal Dark Slate", -1, TRUE) ==
        CSTR_EQUAL;
}

} // namespace Backend
