// The Win32 front end's dialog: a modal message box for a dialog request.
#pragma once

#include "base/Dialogs.h"

namespace win32 {

// MessageBoxW's style for a request: its icon and the button set that holds
// the requested buttons (Win32 offers fixed sets only; none asked gives OK).
unsigned MessageBoxStyleFor(TMsgDlgType type, TMsgDlgButtons buttons);
// The modal result of the button MessageBoxW reports (IDOK, IDYES, ...).
int ModalResultFor(int pressed);
// The box's title, the same as on Linux ("Warning", "Error", ...).
const wchar_t* MessageBoxTitleFor(TMsgDlgType type);

// Shows the box, owned by the active window, and returns the modal result.
// Its modal loop keeps dispatching clicks, timers and handed-over calls.
int ShowMessageBox(const TDialogRequest& request);

} // namespace win32
