// Text in the system's 8-bit code page to and from UTF-8: on Windows the
// ANSI code page (the one the interface driver's serial numbers and
// descriptions come in); on Linux the locale's encoding, taken to be UTF-8 as
// the Qt front end does.
#pragma once

#include <cstddef>
#include <string>

std::string Utf8FromAnsiCodePage(const char* bytes, std::size_t count);
// A character the code page has no byte for becomes the code page's default
// character ('?').
std::string AnsiCodePageFromUtf8(const std::string& text);
