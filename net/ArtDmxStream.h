// One Port-Address an Art-Net sender sends: every frame of levels as an
// ArtDmx at once, its sequence running 1 to 255 and round again (0 would
// turn the receiver's reordering check off), from physical port 0.
#pragma once

#include "net/ArtNetPacket.h"

#include <cstdint>
#include <span>
#include <vector>

namespace net {

class ArtDmxStream {
public:
    explicit ArtDmxStream(std::uint16_t portAddress) { FPacket.portAddress = portAddress; }

    std::vector<std::uint8_t> Frame(std::span<const std::uint8_t> slots);
    std::uint16_t PortAddress() const { return FPacket.portAddress; }

private:
    ArtDmxData FPacket;
};

} // namespace net
