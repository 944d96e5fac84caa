// The toolkit's text to and from the UTF-16 Win32 takes (the same units).
#pragma once

#include "base/UnicodeString.h"

#include <string>

namespace win32 {

inline std::wstring WideFrom(const UnicodeString& text)
{
    return std::wstring(text.Units().begin(), text.Units().end());
}

inline UnicodeString FromWide(const std::wstring& text)
{
    return UnicodeString(std::u16string(text.begin(), text.end()));
}

} // namespace win32
