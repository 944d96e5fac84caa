// The Qt front end's dialog: a modal message box for a dialog request.
#pragma once

#include "base/Dialogs.h"

// Shows the box (its exec() is a nested event loop) and returns the modal
// result of the button pressed.
int ShowMessageBox(const TDialogRequest& request);
