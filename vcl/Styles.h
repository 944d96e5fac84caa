// Visual styles. "Charcoal Dark Slate" is a dark charcoal/slate look (dark
// window, field and button colours, light text); any other name shows the
// style manager's error dialog and keeps the standard look.
#pragma once

#include "base/System.h"

class TStyleManager {
public:
    // Switches every window to the named style (the name's case does not
    // matter). False (after the error dialog "Style '<name>' not found.",
    // when showErrorDialog) when no style has that name.
    static bool TrySetStyle(const UnicodeString& name, bool showErrorDialog = true);
    static UnicodeString ActiveStyleName();
};
