// The window's text: UTF-16 code units, as the toolkit we mirror keeps it.
// Only what the program does with its texts: build them from literals and
// numbers, join, compare, test for emptiness. Front ends convert it to their
// own string type at their edge (the Qt one in vcl/QtText.h).
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

class UnicodeString {
public:
    UnicodeString() = default;
    // UTF-8 text, e.g. a literal of the program's own.
    UnicodeString(const char* utf8);
    explicit UnicodeString(std::u16string units) : FUnits(std::move(units)) {}

    const std::u16string& Units() const { return FUnits; }
    std::size_t Length() const { return FUnits.size(); }
    bool IsEmpty() const { return FUnits.empty(); }
    void Clear() { FUnits.clear(); }

    UnicodeString& operator+=(const UnicodeString& other)
    {
        FUnits += other.FUnits;
        return *this;
    }
    friend UnicodeString operator+(UnicodeString left, const UnicodeString& right)
    {
        left += right;
        return left;
    }
    friend bool operator==(const UnicodeString& a, const UnicodeString& b) = default;

private:
    std::u16string FUnits;
};

// UTF-8 -> UTF-16; a byte that starts no valid sequence becomes U+FFFD.
UnicodeString Utf8ToUi(const std::string& text);
// UTF-16 -> UTF-8; a lone surrogate becomes U+FFFD.
std::string UiToUtf8(const UnicodeString& text);
// Decimal text of a number.
UnicodeString IntToStr(long long value);

// Readable test failure messages and logging.
inline std::ostream& operator<<(std::ostream& os, const UnicodeString& text)
{
    return os << '"' << UiToUtf8(text) << '"';
}
