// What a screen reader learns of the labels a window paints itself: the
// window answers WM_GETOBJECT with an accessible object whose children are
// its labels (name, value, place on screen), numbered from 1 in the order the
// labels were made. Everything else about the window itself comes from the
// system's standard object for it.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

struct AccessibleLabel {
    std::wstring Name; // what the label is, "Channel 12"
    std::wstring Value; // what it shows
    RECT Bounds{}; // in the window's client pixels
    bool Visible = true;
};

// The labels a window paints, as the accessible object asks for them.
class PaintedLabelList {
public:
    virtual ~PaintedLabelList() = default;
    virtual int LabelCount() const = 0;
    virtual AccessibleLabel LabelAt(int index) const = 0;
};

// From now on window's WM_GETOBJECT (through AnswerGetObject) serves labels;
// nullptr ends it, after which objects handed out earlier answer that they
// are gone. labels must outlive the window or be withdrawn first.
void ServeLabels(HWND window, const PaintedLabelList* labels);

// The window procedure's answer to WM_GETOBJECT; 0 leaves the request to
// the default window procedure.
LRESULT AnswerGetObject(HWND window, WPARAM wp, LPARAM lp);

// Tells listening screen readers that the label at index shows a new value.
void NotifyLabelValueChanged(HWND window, int index);

} // namespace win32
