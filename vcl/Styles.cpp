/*
 * Switches to the one dark style known here and remembers which style is active. TrySetStyle
 * checks the name before it asks the backend. The record that ActiveStyleName returns changes only
 * after both succeed.
 */
#include "Styles.h"

#include "base/Dialogs.h"
#include "Peers.h"

#include <algorithm>
#include <cctype>

namespace {

const UnicodeString DarkSlate = "Charcoal Dark Slate";
UnicodeString Active = "Windows";

bool SameTextIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which UTF-8 bytes above 127 become
               // where char is signed.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

bool TStyleManager::TrySetStyle(const UnicodeString& name, bool showErrorDialog)
{
    if (!SameTextIgnoringCase(UiToUtf8(name), UiToUtf8(DarkSlate)) || !Backend::ApplyStyle(DarkSlate)) {
        if (showErrorDialog)
            ShowDialog({TDialogSource::Style, TMsgDlgType::mtError, "Style '" + name + "' not found.", mbOK, 0});
        return false;
    }
    Active = DarkSlate;
    return true;
}

UnicodeString TStyleManager::ActiveStyleName()
{
    return Active;
}
