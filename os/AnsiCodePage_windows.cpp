// Through UTF-16 with the system's ANSI code page (CP_ACP).
#include "os/AnsiCodePage.h"

#include "os/WideText.h"

#include <windows.h>

std::string Utf8FromAnsiCodePage(const char* bytes, std::size_t count)
{
    // MultiByteToWideChar fails on a length of 0, so empty text returns early.
    if (count == 0)
        return {};
    const int size = static_cast<int>(count);
    // The first call only measures, the second converts. With an explicit length no terminator is
    // counted, so n is the exact size of the result.
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes, size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes, size, wide.data(), n);
    return Utf8FromWide(wide);
}

std::string AnsiCodePageFromUtf8(const std::string& text)
{
    const std::wstring wide = WideFromUtf8(text);
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    // The two last nulls select the code page's own default character and skip the report of its
    // use.
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), size, bytes.data(), n, nullptr, nullptr);
    return bytes;
}
