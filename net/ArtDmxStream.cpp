/*
 * Keeps one packet across calls, so the sequence carries on while the slots are replaced.
 */
#include "net/ArtDmxStream.h"

namespace net {

std::vector<std::uint8_t> ArtDmxStream::Frame(std::span<const std::uint8_t> slots)
{
    FPacket.sequence = FPacket.sequence == 255 ? 1 : FPacket.sequence + 1;
    FPacket.slots.assign(slots.begin(), slots.end());
    return EncodeArtDmx(FPacket);
}

} // namespace net
