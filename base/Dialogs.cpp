/*
 * Passes each dialog request to the first callback that is set, hook before shower, with standard
 * error as the last resort; an empty std::function marks a slot as unset.
 */
#include "base/Dialogs.h"

#include <cstdio>

namespace {

TDialogHook& Hook()
{
    // Built on first use, so a setter called during another file's static initialization finds it
    // constructed.
    static TDialogHook hook;
    return hook;
}

TDialogHook& Shower()
{
    static TDialogHook shower;
    return shower;
}

// No front end to show it: the text goes to standard error.
int WriteToStandardError(const TDialogRequest& r)
{
    std::fprintf(stderr, "%s\n", UiToUtf8(r.Text).c_str());
    return mrOk;
}

} // namespace

TDialogHook SetDialogHook(TDialogHook hook)
{
    TDialogHook previous = std::move(Hook());
    // Moving from a std::function leaves its state unspecified; this assignment makes it definite,
    // and an empty hook clears the slot.
    Hook() = std::move(hook);
    return previous;
}

TDialogHook SetDialogShower(TDialogHook shower)
{
    TDialogHook previous = std::move(Shower());
    Shower() = std::move(shower);
    return previous;
}

int ShowDialog(const TDialogRequest& request)
{
    if (Hook())
        return Hook()(request);
    if (Shower())
        return Shower()(request);
    return WriteToStandardError(request);
}

int MessageDlg(const UnicodeString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx)
{
    return ShowDialog({TDialogSource::MessageDlg, DlgType, Msg, Buttons, HelpCtx});
}
