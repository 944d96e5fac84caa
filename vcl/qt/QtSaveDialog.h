// The Qt front end's save-file dialog, installed as the save shower
// (base/FileDialogs.h) when the application starts.
#pragma once

#include "base/FileDialogs.h"

// Asks with the desktop's save dialog over the active window; the chosen
// path, or an empty text when cancelled.
UnicodeString ShowSaveDialog(const TSaveRequest& request);
