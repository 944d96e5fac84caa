/*
 * Converts a 16-byte CID to and from its 36-character text and makes random ones. CidText and
 * ParseCid share HyphenBefore, so both place the hyphens alike.
 */
#include "net/Cid.h"

#include "text/HexDigit.h"

#include <random>

namespace net {

namespace {

constexpr char Digits[] = "0123456789abcdef";

// Where the text has a hyphen: after bytes 4, 6, 8 and 10.
bool HyphenBefore(std::size_t byte)
{
    return byte == 4 || byte == 6 || byte == 8 || byte == 10;
}

} // namespace

std::string CidText(const Cid& cid)
{
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < cid.size(); ++i) {
        if (HyphenBefore(i))
            text += '-';
        text += Digits[cid[i] >> 4];
        text += Digits[cid[i] & 0x0F];
    }
    return text;
}

std::optional<Cid> ParseCid(const std::string& text)
{
    if (text.size() != 36)
        return std::nullopt;
    Cid cid{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < cid.size(); ++i) {
        // The position moves past a hyphen only where one is due; 32 digits and 4 hyphens make up
        // the 36 characters checked above, so it stays within the text.
        if (HyphenBefore(i) && text[at++] != '-')
            return std::nullopt;
        const int high = HexDigitValue(text[at++]);
        const int low = HexDigitValue(text[at++]);
        if (high < 0 || low < 0)
            return std::nullopt;
        cid[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return cid;
}

Cid NewCid()
{
    std::random_device random;
    Cid cid{};
    for (std::size_t i = 0; i < cid.size(); i += 4) {
        // Each word fills four bytes, lowest first.
        const unsigned int word = random();
        for (std::size_t j = 0; j < 4; ++j)
            cid[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    // Done after the filling, which would overwrite these bits; 0xAB becomes 0x4B.
    cid[6] = static_cast<std::uint8_t>((cid[6] & 0x0F) | 0x40); // version 4
    cid[8] = static_cast<std::uint8_t>((cid[8] & 0x3F) | 0x80); // the UUID variant
    return cid;
}

} // namespace net
