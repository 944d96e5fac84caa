// UTF-8 text of the program to and from the system's UTF-16 (Windows only).
#pragma once

#include <string>

// Invalid UTF-8 becomes U+FFFD; an empty text stays empty.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
