/*
 * Turns a dialog request into one MessageBoxW call and the button pressed back into a modal
 * result. ShowMessageBox blocks until the box closes and joins three plain lookups, for style,
 * title and result, which keep no state.
 */
#include "MessageBox.h"

#include "Text.h"

#include <windows.h>

namespace win32 {

unsigned MessageBoxStyleFor(TMsgDlgType type, TMsgDlgButtons buttons)
{
    // GetActiveWindow may give null; a task-modal box then still disables the thread's other
    // top-level windows.
    unsigned style = MB_TASKMODAL;
    switch (type) {
    case TMsgDlgType::mtWarning:
        style |= MB_ICONWARNING;
        break;
    case TMsgDlgType::mtError:
        style |= MB_ICONERROR;
        break;
    case TMsgDlgType::mtInformation:
        style |= MB_ICONINFORMATION;
        break;
    case TMsgDlgType::mtConfirmation:
        style |= MB_ICONQUESTION;
        break;
    case TMsgDlgType::mtCustom:
        break;
    }
    // Yes or No alone brings both, as Win32 has no box with just one: mbYes | mbCancel gives
    // MB_YESNOCANCEL.
    const bool yesNo = buttons & (mbYes | mbNo);
    const bool cancel = buttons & mbCancel;
    if (yesNo)
        style |= cancel ? MB_YESNOCANCEL : MB_YESNO;
    else if (cancel)
        style |= MB_OKCANCEL;
    else
        style |= MB_OK;
    return style;
}

int ModalResultFor(int pressed)
{
    switch (pressed) {
    case IDOK:
        return mrOk;
    case IDYES:
        return mrYes;
    case IDNO:
        return mrNo;
    // Covers IDCANCEL and also 0, which MessageBoxW returns when it fails.
    default:
        return mrCancel;
    }
}

const wchar_t* MessageBoxTitleFor(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return L"Warning";
    case TMsgDlgType::mtError:
        return L"Error";
    case TMsgDlgType::mtInformation:
        return L"Information";
    case TMsgDlgType::mtConfirmation:
        return L"Confirm";
    case TMsgDlgType::mtCustom:
        break;
    }
    return L"Lumivane";
}

int ShowMessageBox(const TDialogRequest& r)
{
    const std::wstring text = WideFrom(r.Text);
    return ModalResultFor(MessageBoxW(GetActiveWindow(), text.c_str(), MessageBoxTitleFor(r.Type),
                                      MessageBoxStyleFor(r.Type, r.Buttons)));
}

} // namespace win32
