// Modal dialogs. Every dialog the program can show goes through one seam, so
// tests can record or answer them instead of blocking on a real window.
#pragma once

#include "System.h"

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

// Replaces the dialog shower (empty: the real modal QMessageBox) and returns
// the previous one.
TDialogHook SetDialogHook(TDialogHook hook);

// Shows a modal message box (its own event loop keeps running handed-over
// calls, clicks and timer ticks) and returns the button's modal result.
int MessageDlg(const UnicodeString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);

// Shows any request through the seam; used by the exception box and the
// style manager as well.
int ShowDialog(const TDialogRequest& request);
