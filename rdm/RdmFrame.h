// What one frame of the line holds of RDM: a message (start code 0xCC),
// perhaps with a device's discovery reply after its checksum, or a discovery
// reply alone, whose first byte (0xFE or 0xAA) the interface took for the
// start code.
#pragma once

#include "rdm/DiscoveryReply.h"
#include "rdm/RdmMessage.h"

#include <cstdint>
#include <optional>
#include <span>

namespace rdm {

struct RdmReading {
    // With a frame of start code 0xCC: the message, or why it is none.
    std::optional<DecodedMessage> message;
    // The reply after the message's checksum, or the frame alone.
    std::optional<DiscoveryReply> reply;
};

// Nothing for a frame that is neither a 0xCC frame nor a discovery reply.
std::optional<RdmReading> ReadRdm(std::uint8_t startCode, std::span<const std::uint8_t> slots);

} // namespace rdm
