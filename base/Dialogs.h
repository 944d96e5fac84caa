// Modal dialogs. Every dialog the program can show goes through one seam, so
// tests can record or answer them instead of blocking on a real window.
#pragma once

#include "base/System.h"

#include <functional>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using TMsgDlgButtons = unsigned;

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Which part of the program asked for the dialog.
enum class TDialogSource { MessageDlg, Exception, Style };

struct TDialogRequest {
    TDialogSource Source;
    TMsgDlgType Type;
    UnicodeString Text;
    TMsgDlgButtons Buttons;
    int HelpCtx;
};

using TDialogHook = std::function<int(const TDialogRequest&)>;

// Replaces the dialog hook, which takes every request in place of the front
// end (tests record or answer dialogs with it), and returns the previous one.
TDialogHook SetDialogHook(TDialogHook hook);

// The front end's way of showing a dialog (the Qt one: a modal message box),
// used while no hook is set; returns the previous one. With neither, the
// text goes to standard error and the result is mrOk.
TDialogHook SetDialogShower(TDialogHook shower);

// Shows a modal message box (in the Qt front end its own event loop keeps
// running handed-over calls, clicks and timer ticks) and returns the
// button's modal result.
int MessageDlg(const UnicodeString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);

// Shows any request through the seam; used by the exception box and the
// style manager as well.
int ShowDialog(const TDialogRequest& request);
