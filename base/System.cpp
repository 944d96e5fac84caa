/*
 * Both directions pass through UTF-8, the form shared by the two conversion steps.
 */
#include "base/System.h"

#include "os/AnsiCodePage.h"

UnicodeString AnsiToUi(const char* bytes, std::size_t count)
{
    return Utf8ToUi(Utf8FromAnsiCodePage(bytes, count));
}

std::string UiToAnsi(const UnicodeString& text)
{
    return AnsiCodePageFromUtf8(UiToUtf8(text));
}
