// The standard Win32 controls the main form is made of, created with the
// styles the program needs, and their few operations. Standard controls are
// what screen readers know; each one without a caption of its own gets a
// hidden label just before it, whose text MSAA and UI Automation take as the
// control's name.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

// A hidden STATIC label with the given text, placed just before the control
// in the window order (naming it again changes the label's text).
void NameControl(HWND control, const std::wstring& name);
HWND NameLabelOf(HWND control);
// Puts the control's label back right before it, after the window order
// changed (the tab order).
void PutNameLabelBefore(HWND control);

// The log: multi-line, word-wrapped, editable, with a vertical scroll bar,
// without a limit to its length.
HWND CreateLogEdit(HWND parent, int id);
// Adds a line at the end of the log and scrolls to it.
void AppendLogLine(HWND log, const std::wstring& line);

// The device list: an editable drop-down list.
HWND CreateDeviceCombo(HWND parent, int id);

// The channel count: an EDIT for digits with an up-down control beside it,
// kept within [minimum, maximum]. Returns the EDIT; the up-down is its
// buddy's owner and found with SpinUpDownOf.
HWND CreateSpinEdit(HWND parent, int id, int minimum, int maximum, int value);
HWND SpinUpDownOf(HWND edit);
int SpinValue(HWND edit);
void SetSpinValue(HWND edit, int value);

// A push button drawn by its owner in the dark look.
HWND CreateDarkButton(HWND parent, int id, const std::wstring& caption);

std::wstring WindowText(HWND window);

} // namespace win32
