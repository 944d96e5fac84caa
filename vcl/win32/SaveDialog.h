// The Win32 front end's save-file dialog (base/FileDialogs.h): the system's
// common dialog, owned by the active window.
#pragma once

#include "base/FileDialogs.h"

#include <string>

namespace win32 {

// The dialog's filter list: each entry's description and pattern, each
// ended by a NUL, and one more NUL at the end.
std::wstring SaveFilterList(const std::vector<TFileFilter>& filters);
// The extension a name typed without one gets: the first filter's, when it
// names one ("*.csv" gives "csv").
std::wstring DefaultExtension(const std::vector<TFileFilter>& filters);

// Asks where to save; the chosen path, or empty when cancelled. Its modal
// loop keeps dispatching clicks, timers and handed-over calls.
UnicodeString ShowSaveDialog(const TSaveRequest& request);

} // namespace win32
