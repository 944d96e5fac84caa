/*
 * Creates the child controls at zero size, for their owner to place, and carries out their text
 * and value operations through window calls and messages. Two window properties hold the links
 * between windows: a control leads to its hidden name label, a spin edit to its up-down. Both
 * partners are siblings of the control under the same parent, so destroying or moving the control
 * does not take them along.
 */
#include "Controls.h"

#include <commctrl.h>

namespace win32 {

namespace {

HWND CreateChild(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, DWORD exStyle, int id)
{
    return CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

} // namespace

void NameControl(HWND control, const std::wstring& name)
{
    if (HWND label = NameLabelOf(control)) {
        SetWindowTextW(label, name.c_str());
        return;
    }
    HWND label = CreateWindowExW(0, L"STATIC", name.c_str(), WS_CHILD, 0, 0, 0, 0, GetParent(control), nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    SetPropW(control, L"LumivaneNameLabel", label);
    PutNameLabelBefore(control);
}

HWND NameLabelOf(HWND control)
{
    return static_cast<HWND>(GetPropW(control, L"LumivaneNameLabel"));
}

void PutNameLabelBefore(HWND control)
{
    HWND label = NameLabelOf(control);
    if (!label)
        return;
    // Window order: the label directly before the control it names.
    HWND before = GetWindow(control, GW_HWNDPREV);
    if (before == label)
        return;
    // SetWindowPos puts a window after the one it is given, so passing the control's predecessor
    // lands the label between the two: A, control, label becomes A, label, control. With no
    // predecessor the label goes to the top.
    SetWindowPos(label, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

HWND CreateLogEdit(HWND parent, int id)
{
    // No ES_AUTOHSCROLL: lines wrap at the edge.
    HWND log =
        CreateChild(parent, L"EDIT", L"", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                    WS_EX_CLIENTEDGE, id);
    // An edit control takes some 30,000 characters by default and drops
    // what is added beyond them without a word: 0 lifts the limit.
    SendMessageW(log, EM_SETLIMITTEXT, 0, 0);
    return log;
}

void AppendLogLine(HWND log, const std::wstring& line)
{
    const int end = GetWindowTextLengthW(log);
    // The break goes in front of the new line, so adding "a" and then "b" gives "a\r\nb" with no
    // break left at the end.
    const std::wstring text = end > 0 ? L"\r\n" + line : line;
    // An empty selection at the end makes EM_REPLACESEL insert; without it the message would
    // overwrite whatever the user has selected.
    SendMessageW(log, EM_SETSEL, end, end);
    SendMessageW(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(log, EM_SCROLLCARET, 0, 0);
}

HWND CreateDeviceCombo(HWND parent, int id)
{
    return CreateChild(parent, L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, id);
}

HWND CreateSpinEdit(HWND parent, int id, int minimum, int maximum, int value)
{
    HWND edit = CreateChild(parent, L"EDIT", L"", WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, id);
    HWND updown = CreateChild(parent, UPDOWN_CLASSW, L"",
                              UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 0);
    // The buddy comes first because setting the position writes the number into the buddy's text,
    // and the range precedes the position because a position is clamped to the range in force.
    SendMessageW(updown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageW(updown, UDM_SETRANGE32, minimum, maximum);
    SendMessageW(updown, UDM_SETPOS32, 0, value);
    SetPropW(edit, L"LumivaneUpDown", updown);
    return edit;
}

HWND SpinUpDownOf(HWND edit)
{
    return static_cast<HWND>(GetPropW(edit, L"LumivaneUpDown"));
}

int SpinValue(HWND edit)
{
    // The up-down reads its buddy's text, clamped to its range.
    return static_cast<int>(SendMessageW(SpinUpDownOf(edit), UDM_GETPOS32, 0, 0));
}

void SetSpinValue(HWND edit, int value)
{
    SendMessageW(SpinUpDownOf(edit), UDM_SETPOS32, 0, value);
}

HWND CreateDarkButton(HWND parent, int id, const std::wstring& caption)
{
    return CreateChild(parent, L"BUTTON", caption.c_str(), WS_TABSTOP | BS_OWNERDRAW, 0, id);
}

std::wstring WindowText(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    // GetWindowTextLengthW may report more than the text holds, so the count really copied decides
    // the size; this also drops the terminator.
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

} // namespace win32
