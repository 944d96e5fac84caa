/*
 * Shows the Windows save dialog and returns the chosen path. The request's filters become both the
 * dialog's filter list and, from the first one, the extension added to names typed without one.
 */
#include "SaveDialog.h"

#include "Text.h"

#include <windows.h>
#include <commdlg.h>

namespace win32 {

std::wstring SaveFilterList(const std::vector<TFileFilter>& filters)
{
    std::wstring list;
    for (const TFileFilter& filter : filters) {
        list += WideFrom(filter.Description);
        list += L'\0';
        list += WideFrom(filter.Pattern);
        list += L'\0';
    }
    // Each string ends in a null, so this extra one marks the end of the list.
    list += L'\0';
    return list;
}

std::wstring DefaultExtension(const std::vector<TFileFilter>& filters)
{
    if (filters.empty())
        return {};
    const std::wstring pattern = WideFrom(filters.front().Pattern);
    if (pattern.rfind(L"*.", 0) != 0)
        return {};
    // "*.txt;*.md" gives find 5, count 3, so "txt"; without a semicolon the huge count is clamped
    // to the string's end.
    const std::wstring extension = pattern.substr(2, pattern.find(L';') - 2);
    if (extension.empty() || extension.find_first_of(L"*?") != std::wstring::npos)
        return {};
    return extension;
}

UnicodeString ShowSaveDialog(const TSaveRequest& request)
{
    // These strings must outlive the dialog call, because ofn only points into them.
    const std::wstring title = WideFrom(request.Title);
    const std::wstring filters = SaveFilterList(request.Filters);
    const std::wstring extension = DefaultExtension(request.Filters);
    // Room for the longest path the system takes.
    std::wstring file = WideFrom(request.FileName);
    file.resize(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = request.Filters.empty() ? nullptr : filters.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER | OFN_HIDEREADONLY;
    // Cancelling and failing both give an empty result.
    if (!GetSaveFileNameW(&ofn))
        return {};
    // Drops the null padding after the path.
    file.resize(wcslen(file.c_str()));
    return FromWide(file);
}

} // namespace win32
