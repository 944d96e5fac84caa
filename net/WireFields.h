// The fields both protocols are made of: integers of either byte order and
// fixed-size text fields that are NUL-padded. Reads take a span already
// checked to be long enough; none reads past the field it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace net {

inline std::uint16_t Get16Be(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}

inline std::uint16_t Get16Le(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at + 1] << 8 | b[at]);
}

inline std::uint32_t Get32Be(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
        static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

inline void Put16Be(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}

inline void Put16Le(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void Put32Be(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v)
{
    Put16Be(b, at, static_cast<std::uint16_t>(v >> 16));
    Put16Be(b, at + 2, static_cast<std::uint16_t>(v));
}

// `text` cut to at most `maxBytes` bytes without splitting a UTF-8 character:
// a cut that would fall inside one moves back to where it starts (at most
// three bytes, so bytes that are no UTF-8 are cut where they stand).
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);

// Writes `text` into the field of `field.size()` bytes, cut so that at least
// one NUL ends it, and NUL-pads the rest.
void PutText(std::span<std::uint8_t> field, std::string_view text);

// The text of a NUL-terminated field: up to its first NUL, or the whole field
// when it has none.
std::string GetText(std::span<const std::uint8_t> field);

} // namespace net
