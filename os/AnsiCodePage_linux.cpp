#include "os/AnsiCodePage.h"

// UTF-8 already: the bytes pass unchanged (invalid sequences are the UI
// text's conversion to handle).
std::string Utf8FromAnsiCodePage(const char* bytes, std::size_t count)
{
    return std::string(bytes, count);
}

std::string AnsiCodePageFromUtf8(const std::string& text)
{
    return text;
}
