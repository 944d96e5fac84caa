#include "net/WireFields.h"

#include <algorithm>

namespace net {

namespace {

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t cut = maxBytes;
    // text[cut] is the first byte left out: while it continues a character,
    // that character began before the cut.
    for (int back = 0; back < 3 && cut > 0 && IsContinuationByte(text[cut]); ++back)
        --cut;
    if (IsContinuationByte(text[cut]))
        cut = maxBytes; // four continuation bytes in a row: no UTF-8 to keep whole
    return text.substr(0, cut);
}

void PutText(std::span<std::uint8_t> field, std::string_view text)
{
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    if (field.empty())
        return;
    const std::string_view kept = CutUtf8(text, field.size() - 1);
    std::copy(kept.begin(), kept.end(), field.begin());
}

std::string GetText(std::span<const std::uint8_t> field)
{
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

} // namespace net
