/*
 * Sorts a frame by its start code and passes its slots to the message decoder, the discovery reply
 * decoder or both.
 */
#include "rdm/RdmFrame.h"

#include <vector>

namespace rdm {

std::optional<RdmReading> ReadRdm(std::uint8_t startCode, std::span<const std::uint8_t> slots)
{
    RdmReading reading;
    if (startCode == StartCode) {
        reading.message = DecodeMessage(slots);
        // A refused message leaves `after` empty, so the reason is returned without a reply.
        if (reading.message->message && !reading.message->after.empty())
            reading.reply = DecodeDiscoveryReply(reading.message->after);
        return reading;
    }
    if (startCode != ReplyPreamble && startCode != ReplySeparator)
        return std::nullopt;
    // With the start code back in front, a leading 0xFE counts as preamble and a leading 0xAA is
    // the separator.
    std::vector<std::uint8_t> bytes{startCode};
    bytes.insert(bytes.end(), slots.begin(), slots.end());
    reading.reply = DecodeDiscoveryReply(bytes);
    if (!reading.reply)
        return std::nullopt;
    return reading;
}

} // namespace rdm
