// Visual styles. "Charcoal Dark Slate" is a dark charcoal/slate palette on
// the Fusion style; any other name shows the style manager's error dialog
// and keeps the standard look.
#pragma once

#include "vcl/System.h"

#include <QString>

class TStyleManager {
public:
    // Switches every window to the named style. False (after the error
    // dialog, when showErrorDialog) when no style has that name.
    static bool TrySetStyle(const QString& name, bool showErrorDialog = true);
    static QString ActiveStyleName();
};
