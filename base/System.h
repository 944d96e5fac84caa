// The program's two kinds of text: ByteString for message bytes (byte-exact,
// positions counted from 1 by the callers that say so) and UnicodeString for
// what the window shows. Serial numbers and descriptions cross between them
// through the system's 8-bit code page (the locale's encoding).
#pragma once

#include "base/ByteString.h"
#include "base/UnicodeString.h"

class TObject {
public:
    virtual ~TObject() = default;
};

// 8-bit text of the system's code page -> UI text, and back.
UnicodeString AnsiToUi(const char* bytes, std::size_t count);
std::string UiToAnsi(const UnicodeString& text);
