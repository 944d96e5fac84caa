/*
 * Converts between UTF-8 and UTF-16 one code point at a time: one step decodes a char32_t, the
 * next appends it in the other encoding. Malformed input does not stop a conversion; it becomes
 * U+FFFD and the loop goes on. The append helpers check nothing, so DecodeUtf8 and the surrogate
 * handling in UiToUtf8 must hand them valid code points only.
 */
#include "base/UnicodeString.h"

namespace {

constexpr char32_t Replacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // U+1F600 leaves 0xF600 here: the upper ten bits give 0xD83D, the lower ten 0xDE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes the sequence starting at text[i] and moves i past it; an invalid
// sequence yields U+FFFD and moves past its first byte only.
char32_t DecodeUtf8(const std::string& text, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int extra;
    char32_t c;
    // The smallest code point that needs this length; a result below it is an overlong form.
    char32_t least;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, c = lead & 0x07, least = 0x10000;
    } else {
        ++i;
        return Replacement;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) { // cut short
        ++i;
        return Replacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            // i still stands on the lead byte, so the byte that broke the sequence is decoded
            // afresh: 0xC3 0x41 gives U+FFFD, then A.
            ++i;
            return Replacement;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Well-formed bits can still be invalid: E0 80 80 gives 0, below 0x800, and ED A0 80 gives the
    // surrogate 0xD800.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return Replacement;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

} // namespace

// A null pointer makes an empty text.
UnicodeString::UnicodeString(const char* utf8) : UnicodeString(Utf8ToUi(utf8 ? utf8 : "")) {}

UnicodeString Utf8ToUi(const std::string& text)
{
    std::u16string units;
    // Enough for any input: no sequence makes more units than it has bytes.
    units.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        AppendUtf16(units, DecodeUtf8(text, i));
    return UnicodeString(std::move(units));
}

std::string UiToUtf8(const UnicodeString& text)
{
    const std::u16string& units = text.Units();
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step of i skips
            // the low surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = Replacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

UnicodeString IntToStr(long long value)
{
    // Digits and a minus sign are ASCII: each byte is its code unit.
    const std::string digits = std::to_string(value);
    return UnicodeString(std::u16string(digits.begin(), digits.end()));
}
