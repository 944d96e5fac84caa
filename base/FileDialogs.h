// The dialog that asks where to save a file. It goes through a seam of its
// own, as the message boxes do (Dialogs.h), so tests answer it instead of
// blocking on a real window.
#pragma once

#include "base/System.h"

#include <functional>
#include <vector>

// One entry of the dialog's file types: "CSV files" and "*.csv".
struct TFileFilter {
    UnicodeString Description;
    UnicodeString Pattern;
};

struct TSaveRequest {
    UnicodeString Title; // the dialog's caption
    UnicodeString FileName; // proposed: a name, or a path whose folder opens
    std::vector<TFileFilter> Filters; // the first is chosen at the start
};

// Answers with the chosen path, or an empty text when the user cancelled.
using TSaveHook = std::function<UnicodeString(const TSaveRequest&)>;

// Replaces the hook that answers every request in place of the front end
// (tests), and returns the previous one.
TSaveHook SetSaveHook(TSaveHook hook);
// The front end's dialog, used while no hook is set; returns the previous
// one. With neither, every request is cancelled.
TSaveHook SetSaveShower(TSaveHook shower);

// Asks where to save; false when the user cancelled. On true `fileName` is
// the chosen path.
bool PromptForSaveFileName(const TSaveRequest& request, UnicodeString& fileName);
