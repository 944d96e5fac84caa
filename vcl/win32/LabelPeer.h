// The labels' side of the Win32 peers. A label has no window of its own:
// the form or panel it is placed on paints it and answers a screen reader's
// questions about it, so 512 channel values cost one window, not 512. The
// form's peer (FormPeer.cpp) and the panel's (PanelPeer.cpp) each own a
// LabelHost and paint it from their WM_PAINT.
#pragma once

#include "PaintedAccessible.h"

#include <windows.h>

#include <vector>

namespace win32 {

class Win32LabelPeer;

// The labels a form or panel paints, in the order they were made; the
// same list answers a screen reader's questions about them. A form's
// controls follow its labels among its accessible children.
struct LabelHost final : PaintedElementList {
    HWND Window = nullptr;
    HFONT Font = nullptr;
    bool OfForm = false;
    std::vector<Win32LabelPeer*> Labels;
    void Paint(HDC dc) const;
    void ValueChanged(const Win32LabelPeer* label) const;
    int ElementCount() const override { return static_cast<int>(Labels.size()); }
    PaintedElement ElementAt(int index) const override;
    bool ChildWindowsFollow() const override { return OfForm; }
};

// A peer whose window paints the labels placed on it (the form's, the
// panel's); CreateLabelPeer asks the parent's peer for this.
class LabelParent {
public:
    virtual ~LabelParent() = default;
    virtual LabelHost& Labels() = 0;
};

} // namespace win32
