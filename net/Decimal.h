// A number written in decimal digits only: no sign, no space, no other base.
// The texts of universes, Port-Addresses, ports and address parts.
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

namespace net {

// The value of `text` when it is 1 to `maxDigits` (at most 9) digits.
inline std::optional<unsigned> ParseDecimal(std::string_view text, std::size_t maxDigits)
{
    unsigned value = 0;
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace net
