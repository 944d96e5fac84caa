// What a screen reader learns of what a window paints itself (the labels on
// a panel or a form, the cells of a painted grid): the window answers
// WM_GETOBJECT with an accessible object whose children are those painted
// elements (name, value, description, place on screen), numbered from 1, and
// for a form its controls' windows after them, as the system's standard
// object has them. Everything else about the window itself comes from that
// standard object, unless the list says otherwise (its role, the focus on an
// element).
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>

namespace win32 {

struct PaintedElement {
    std::wstring Name; // what the element is, "Channel 12"
    std::wstring Value; // what it shows
    std::wstring Description; // its state, "changed and back"
    RECT Bounds{}; // in the window's client pixels
    bool Visible = true;
};

// The elements a window paints, as the accessible object asks for them on
// every question.
class PaintedElementList {
public:
    virtual ~PaintedElementList() = default;
    virtual int ElementCount() const = 0;
    virtual PaintedElement ElementAt(int index) const = 0;
    // The window's own role; 0 leaves it to the standard object.
    virtual LONG OwnRole() const { return 0; }
    virtual LONG ElementRole() const { return ROLE_SYSTEM_STATICTEXT; }
    // Elements the keyboard moves between are focusable and selectable;
    // others are read-only text.
    virtual bool ElementsFocusable() const { return false; }
    // The element the keyboard is on, -1 for none.
    virtual int FocusedIndex() const { return -1; }
    // The window's own child windows follow the elements as children (a
    // form's controls); else the elements are its only children.
    virtual bool ChildWindowsFollow() const { return false; }
};

// From now on window's WM_GETOBJECT (through AnswerGetObject) serves the
// elements; nullptr ends it, after which objects handed out earlier answer
// that they are gone. elements must outlive the window or be withdrawn first.
void ServePaintedElements(HWND window, const PaintedElementList* elements);

// The window procedure's answer to WM_GETOBJECT; 0 leaves the request to
// the default window procedure.
LRESULT AnswerGetObject(HWND window, WPARAM wp, LPARAM lp);

// Tells listening screen readers that the element at index shows a new value.
void NotifyElementValueChanged(HWND window, int index);
// Tells them the keyboard is now on the element at index.
void NotifyElementFocused(HWND window, int index);

} // namespace win32
