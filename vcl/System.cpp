#include "System.h"

// The system's 8-bit code page is UTF-8 on Linux (the Qt front end assumes
// the same); a Windows build converts through the ANSI code page instead.
UnicodeString AnsiToUi(const char* bytes, std::size_t count)
{
    return Utf8ToUi(std::string(bytes, count));
}

std::string UiToAnsi(const UnicodeString& text)
{
    return UiToUtf8(text);
}
