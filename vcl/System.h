// The program's two kinds of text: ByteString for message bytes (byte-exact,
// positions counted from 1 by the callers that say so) and UnicodeString for
// what the window shows. Serial numbers and descriptions cross between them
// through the system's 8-bit code page (the locale's encoding).
#pragma once

#include "ByteString.h"

#include <QString>

using UnicodeString = QString;

class TObject {
public:
    virtual ~TObject() = default;
};

// 8-bit text of the system's code page -> UI text, and back.
UnicodeString AnsiToUi(const char* bytes, std::size_t count);
std::string UiToAnsi(const UnicodeString& text);
// UTF-8 text -> UI text, and back; used for the program's own texts.
UnicodeString Utf8ToUi(const std::string& text);
std::string UiToUtf8(const UnicodeString& text);
