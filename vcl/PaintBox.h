// A control that paints itself through the program's own code: one window
// that can draw hundreds of cells at a frame's rate, where a control per cell
// would not keep up. It takes the focus, the keys and clicks, and shows a
// screen reader the parts it paints (the cells of a grid, the lines of a
// status) as accessible objects of their own, each with a name, a value, a
// description and its place.
#pragma once

#include "Canvas.h"
#include "Controls.h"

#include <functional>

// The keys a painted control is told of; every other key is Other, with
// the character it types (if any) in TKeyPress::Char.
enum class TKey { Other, Left, Right, Up, Down, Home, End, PageUp, PageDown, Space, Enter };

struct TKeyPress {
    TKey Key = TKey::Other;
    char16_t Char = 0; // the typed character for Other (e.g. u'r'), else 0
};

// How a screen reader is told the painted parts are arranged.
enum class TPartsRole {
    Cells, // a grid of cells (a table and its cells)
    Lines, // lines of information (a list and its items)
};

// One painted part as a screen reader sees it.
struct TPaintPart {
    UnicodeString Name; // "Channel 12"
    UnicodeString Value; // the text it shows ("255"); empty for none
    UnicodeString Description; // its state ("changed and back")
    TRect Bounds; // in the control's client coordinates
};

class TscPaintBox : public TWinControl {
public:
    explicit TscPaintBox(TWinControl* parent);

    // Paints the canvas's ClipRect (all of it for a full repaint).
    std::function<void(TCanvas& canvas)> OnPaint;
    // The control has the focus and a key went down (repeats included). The
    // backend keeps Tab for moving the focus and passes arrows and Space here.
    std::function<void(const TKeyPress& key)> OnKeyDown;
    // A click of the primary button at a point of the client area; the
    // control takes the focus first.
    std::function<void(TPoint at)> OnMouseDown;
    // The parts a screen reader is shown, asked for on every question so
    // they always tell what is painted now. Without them the control has no
    // accessible children.
    std::function<int()> OnPartCount;
    std::function<TPaintPart(int index)> OnPart;
    // The part the keyboard is on (-1 for none): a screen reader follows it.
    std::function<int()> OnFocusedPart;

    void SetPartsRole(TPartsRole role);
    TPartsRole PartsRole() const { return FPartsRole; }

    // Asks for a repaint of everything or of a rectangle; repaints asked for
    // before the window system paints are merged into one.
    void Invalidate();
    void InvalidateRect(const TRect& r);
    // Paints what is invalid now, before returning (a paint while the
    // control is hidden does nothing).
    void Update();
    // Tells a screen reader that the focused part moved, or that a part's
    // value or description changed.
    void PartFocused(int index);
    void PartChanged(int index);

    void SetFocus();
    bool Focused() const;

    // Called by the backend inside the handler guard.
    void Paint(TCanvas& canvas);
    void KeyDown(const TKeyPress& key);
    void MouseDown(TPoint at);
    int PartCount() const;
    TPaintPart Part(int index) const;
    int FocusedPart() const;

private:
    TPartsRole FPartsRole = TPartsRole::Lines;
};
