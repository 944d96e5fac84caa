// An RDM device's unique ID: a 2-byte manufacturer ID and a 4-byte device
// ID, written MMMM:DDDDDDDD in upper-case hex. FFFF:FFFFFFFF addresses every
// device; MMMM:FFFFFFFF every device of one manufacturer.
#pragma once

#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rdm {

struct Uid {
    std::uint16_t manufacturer = 0;
    std::uint32_t device = 0;
    auto operator<=>(const Uid&) const = default;
};

inline constexpr Uid AllDevices{0xFFFF, 0xFFFFFFFF};

// "7A70:12345678".
std::string UidText(const Uid& uid);

// The UID held by the first 6 bytes of `bytes` (big-endian); the caller
// has checked that there are 6.
Uid UidAt(std::span<const std::uint8_t> bytes);
// Its 6 bytes, big-endian, appended to `out`.
void AppendUid(const Uid& uid, std::vector<std::uint8_t>& out);

} // namespace rdm
