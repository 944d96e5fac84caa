// The Qt front end's edge: the program's UnicodeString <-> QString. Both are
// UTF-16, so the code units are copied as they are.
#pragma once

#include "base/UnicodeString.h"

#include <QString>

inline QString ToQString(const UnicodeString& text)
{
    return QString::fromUtf16(text.Units().data(), static_cast<qsizetype>(text.Length()));
}

inline UnicodeString FromQString(const QString& text)
{
    return UnicodeString(
        std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}
