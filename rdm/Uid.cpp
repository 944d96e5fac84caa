/*
 * Converts UIDs to text and to and from six big-endian bytes; UidAt reads back what AppendUid
 * wrote.
 */
#include "rdm/Uid.h"

#include <cstdio>

namespace rdm {

std::string UidText(const Uid& uid)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%08X", static_cast<unsigned>(uid.manufacturer),
                  static_cast<unsigned>(uid.device));
    return text;
}

Uid UidAt(std::span<const std::uint8_t> bytes)
{
    // The bytes are widened to unsigned before the shift, since a byte promoted to int could reach
    // the sign bit when shifted by 24.
    return {static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]),
            static_cast<std::uint32_t>(bytes[2]) << 24 | static_cast<std::uint32_t>(bytes[3]) << 16 |
                static_cast<std::uint32_t>(bytes[4]) << 8 | bytes[5]};
}

void AppendUid(const Uid& uid, std::vector<std::uint8_t>& out)
{
    out.push_back(static_cast<std::uint8_t>(uid.manufacturer >> 8));
    out.push_back(static_cast<std::uint8_t>(uid.manufacturer));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(uid.device >> shift));
}

} // namespace rdm
