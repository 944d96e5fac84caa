// The control kinds of the main window, named and used as the window code
// calls them. Each is a plain object of the toolkit that reaches its window
// system through a peer (vcl/Peers.h) its backend makes: vcl/qt/ over Qt
// Widgets, vcl/win32/ over Win32 controls. A control keeps its designed
// bounds and anchors; the form moves anchored controls when its client area
// changes.
//
// Ownership: a control belongs to the windowed control it is placed on (its
// parent, a form or a panel) and is freed with it, newest first; deleting a
// control takes it off its parent.
#pragma once

#include "base/Classes.h"
#include "Graphics.h"

#include <memory>
#include <vector>

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

enum class TAlignment { taLeftJustify, taCenter, taRightJustify };

class TWinControl;
class TControlPeer;
class TWinControlPeer;

// What every control shares, windowed or painted by its parent: bounds in
// its parent's client area, visibility, a name, the name a screen reader
// says, and the anchor rule.
class TControl : public TComponent {
public:
    ~TControl() override;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    // The windowed control this one is placed on; null for a form.
    TWinControl* Parent() const { return FParent; }

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int v);
    void SetTop(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    // Places the control; a negative size counts as 0. A designed control
    // keeps its new place as the origin of its anchors.
    void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const;

    // The control's own visibility (it shows when its parent does too).
    bool Visible() const;
    void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    // The control's name in the program (tests find controls by it).
    UnicodeString Name() const { return FName; }
    void SetName(const UnicodeString& name);
    // What a screen reader calls the control (for controls without a
    // caption of their own: "Log", "Interfaces", ...).
    UnicodeString AccessibleName() const { return FAccessibleName; }
    void SetAccessibleName(const UnicodeString& name);

    // Records the designed place within a parent whose client size is
    // parentWidth x parentHeight and places the control there; from then on
    // it follows its anchors when the form's client area changes: both
    // edges anchored stretch, one edge keeps its distance, neither keeps
    // the control's centre at the same proportion.
    void Design(int left, int top, int width, int height, TAnchors anchors, int parentWidth, int parentHeight);
    // Re-places a designed control for its parent's new client size.
    void Realign(int parentWidth, int parentHeight);
    TAnchors Anchors() const { return FAnchors; }

    // The backend's side of the control.
    TControlPeer* Peer() const { return FPeer.get(); }

protected:
    // Puts the control on its parent (null: a form); the subclass then makes
    // its peer and hands it over with SetPeer.
    explicit TControl(TWinControl* parent);
    void SetPeer(std::unique_ptr<TControlPeer> peer);

private:
    TWinControl* FParent;
    std::unique_ptr<TControlPeer> FPeer;
    UnicodeString FName;
    UnicodeString FAccessibleName;
    TAnchors FAnchors = akLeft | akTop;
    TRect FDesigned;
    int FParentWidth = 0, FParentHeight = 0;
    bool FIsDesigned = false;
};

// A control with a window of its own: it can take the focus and hold other
// controls.
class TWinControl : public TControl {
public:
    ~TWinControl() override; // frees the controls on it, newest first

    // The controls placed on this one, in the order they were made.
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const { return FControls[static_cast<std::size_t>(index)]; }

    int ClientWidth() const;
    int ClientHeight() const;

    TWinControlPeer* WinPeer() const;

protected:
    explicit TWinControl(TWinControl* parent) : TControl(parent) {}
    // Frees the controls on this one, newest first (before the peer goes).
    void DestroyControls();

private:
    friend class TControl;
    std::vector<TControl*> FControls;
};

// Makes a control of kind T on `parent`, names it (and, when given, its
// accessible name) and designs it at its place in a parent designed at
// designedWidth x designedHeight: a form's design in one call per control.
template <class T>
T* DesignControl(TWinControl* parent, const char* name, const char* accessibleName, const TRect& place,
                 TAnchors anchors, int designedWidth, int designedHeight)
{
    auto* control = new T(parent);
    control->SetName(name);
    if (accessibleName)
        control->SetAccessibleName(accessibleName);
    control->Design(place.Left, place.Top, place.Width, place.Height, anchors, designedWidth, designedHeight);
    return control;
}

// A form's design: the client size it was designed at, in which each control
// is placed where the design has it (DesignControl).
struct TDesign {
    int ClientWidth;
    int ClientHeight;

    template <class T>
    T* Place(TWinControl* parent, const char* name, const char* accessibleName, int left, int top, int width,
             int height, TAnchors anchors) const
    {
        return DesignControl<T>(parent, name, accessibleName, {left, top, width, height}, anchors, ClientWidth,
                                ClientHeight);
    }
};

// The log view: multi-line, vertical scroll bar, word wrap, editable.
class TscMemo : public TWinControl {
public:
    explicit TscMemo(TWinControl* parent);

    // Line access in the VCL manner: Lines()->Add(...), Lines()->Count().
    class TLines {
    public:
        explicit TLines(TscMemo* memo) : FMemo(memo) {}
        void Add(const UnicodeString& line); // appends a line at the end
        void Clear();
        int Count() const; // 0 when the memo is empty
        UnicodeString operator[](int index) const;
        std::vector<UnicodeString> ToStringList() const;

    private:
        TscMemo* FMemo;
    };
    TLines* Lines() { return &FLines; }
    void Clear() { FLines.Clear(); }

private:
    TLines FLines{this};
};

// Push button with a caption and a click handler.
class TscButton : public TWinControl {
public:
    explicit TscButton(TWinControl* parent);
    UnicodeString Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& c);
    TNotifyEvent OnClick;
    // Runs the click handler as a click does, inside the handler guard (the
    // backend calls it for a real click).
    void Click();

private:
    UnicodeString FCaption;
};

// Drop-down combo box with an editable text field. What is typed chooses
// nothing; the items are the program's.
class TscComboBox : public TWinControl {
public:
    explicit TscComboBox(TWinControl* parent);
    class TItems {
    public:
        explicit TItems(TscComboBox* box) : FBox(box) {}
        int Add(const UnicodeString& item); // returns the new item's index
        int Count() const;
        UnicodeString operator[](int index) const;

    private:
        TscComboBox* FBox;
    };
    TItems* Items() { return &FItems; }
    // The selected item, -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int i);
    // Height of each item of the drop-down list, in pixels.
    void SetItemHeight(int h);
    // The user chose an item (SetItemIndex does not call it).
    TNotifyEvent OnChange;
    // Runs the change handler inside the handler guard (the backend calls it).
    void Change();

private:
    TItems FItems{this};
};

// Integer spin box that clamps every value, set or typed, to the nearer
// bound of its range; only digits can be typed, of any script, each counting
// by its value.
class TscSpinEdit : public TWinControl {
public:
    explicit TscSpinEdit(TWinControl* parent);
    double Value() const { return ValueAsInt(); }
    // Rounded to the nearest integer and clamped; NaN gives the minimum.
    void SetValue(double v);
    int ValueAsInt() const;
    int MinValue() const;
    int MaxValue() const;
    void SetMinValue(int v);
    void SetMaxValue(int v);
    // The user changed the value, typing or stepping (SetValue and the
    // range's clamping do not call it).
    TNotifyEvent OnChange;
    // Runs the change handler inside the handler guard (the backend calls it).
    void Change();
};

// Text label, painted by its form or panel: it has no window of its own.
// With AutoSize on (the default), each new text resizes it to the text's
// extent in its parent's font, keeping Left and Top; the same text again
// changes nothing and repaints nothing, a new one repaints only the label's
// rectangle. A label with an accessible name (a channel) tells a screen
// reader its text as its value; one without is read by its text. Labels
// are painted in the order they were made, so a later one lies above.
class TscLabel : public TControl {
public:
    // parent must be a form or a panel (std::invalid_argument otherwise).
    explicit TscLabel(TWinControl* parent);
    UnicodeString Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& c);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment a);
    // A dimmed label paints its text in the style's dim text colour: a value
    // that is no longer current. Its text, and what a screen reader reads,
    // stay as they are. The same value again changes and repaints nothing.
    bool Dimmed() const { return FDimmed; }
    void SetDimmed(bool v);
    // A transparent label (the default) shows its parent's background
    // around its text; an opaque one first fills its whole rectangle with
    // the parent's colour, hiding what earlier labels paint there.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    // The control this label names for a screen reader.
    void SetFocusControl(TWinControl* control);
    TWinControl* FocusControl() const { return FFocusControl; }

    // Called by the backend when the parent's font changed: the text's
    // extent changed too.
    void FontChanged();

private:
    void AdjustToText();
    UnicodeString FCaption;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    bool FAutoSize = true;
    bool FDimmed = false;
    bool FTransparent = true;
    TWinControl* FFocusControl = nullptr;
};

// Panel with a raised bevel; controls on it are cut off at its edges. It
// paints the labels placed on it.
class TscPanel : public TWinControl {
public:
    explicit TscPanel(TWinControl* parent);
};
