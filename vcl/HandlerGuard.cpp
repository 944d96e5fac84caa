// The guard around the toolkit's event handlers (HandlerGuard.h).
#include "HandlerGuard.h"

#include "base/Dialogs.h"
#include "base/SysUtils.h"

#include <string>

void ShowExceptionBox(const std::exception& e)
{
    std::string text = e.what();
    // The empty test comes first because back() on an empty string is undefined. "Disk full"
    // becomes "Disk full.", and an empty message becomes a lone full stop.
    if (text.empty() || text.back() != '.')
        text += '.';
    ShowDialog({TDialogSource::Exception, TMsgDlgType::mtError, Utf8ToUi(text), mbOK, 0});
}

void GuardHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        ShowExceptionBox(e);
    } catch (...) {
        ShowExceptionBox(Exception("Unknown error"));
    }
}
