/*
 * Converts between a frame's slots and a Message. Decoding settles every length question before it
 * fills in a field, and gives either a message or the reason for refusing it. Encoding writes the
 * fields in the same order and works out the length, the PDL and the checksum from the data. The
 * start code is not among the slots, which is why positions are one lower than the length field
 * suggests and the sum has to add it.
 */
#include "rdm/RdmMessage.h"

#include <numeric>

namespace rdm {

namespace {

// Where each field of a message starts, counted in the frame's slots (the
// start code before them is not a slot).
enum At : std::size_t {
    SubStartCodeAt = 0,
    LengthAt = 1,
    DestinationAt = 2,
    SourceAt = 8,
    TransactionAt = 14,
    PortOrResponseAt = 15,
    MessageCountAt = 16,
    SubDeviceAt = 17,
    CommandClassAt = 19,
    PidAt = 20,
    PdlAt = 22,
    DataAt = 23,
};

// The caller makes sure that at + 1 is still inside the slots.
std::uint16_t Big16(std::span<const std::uint8_t> slots, std::size_t at)
{
    return static_cast<std::uint16_t>(slots[at] << 8 | slots[at + 1]);
}

// The checksum of the message whose bytes after the start code are `slots`.
std::uint16_t Sum(std::span<const std::uint8_t> slots)
{
    // Starts from 0xCC, since the start code counts in the sum.
    return static_cast<std::uint16_t>(std::accumulate(slots.begin(), slots.end(), unsigned{StartCode}));
}

} // namespace

const char* RefusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::TooShort:
        return "too short";
    case Refusal::BadSubStartCode:
        return "bad sub-start code";
    case Refusal::LengthMismatch:
        return "message length and data length disagree";
    case Refusal::LengthPastFrame:
        return "length field past the frame";
    }
    return "refused";
}

DecodedMessage DecodeMessage(std::span<const std::uint8_t> slots)
{
    DecodedMessage decoded;
    // 23 slots hold every field through the PDL, so the fixed positions read below are inside the
    // frame.
    if (slots.size() < DataAt) {
        decoded.refusal = Refusal::TooShort;
        return decoded;
    }
    if (slots[SubStartCodeAt] != SubStartCode) {
        decoded.refusal = Refusal::BadSubStartCode;
        return decoded;
    }
    const std::size_t length = slots[LengthAt];
    const std::size_t pdl = slots[PdlAt];
    // PDL 2 needs length 26. As the length is one byte, at most 255, a message that passes has at
    // most 231 data bytes.
    if (length != HeaderLength + pdl) {
        decoded.refusal = Refusal::LengthMismatch;
        return decoded;
    }
    // The message's bytes after the start code, then the two of the checksum.
    const std::size_t messageEnd = length - 1;
    // With length 26 messageEnd is 25: data in slots 23 and 24, checksum in 25 and 26, so 27 slots
    // are needed.
    if (slots.size() < messageEnd + 2) {
        decoded.refusal = Refusal::LengthPastFrame;
        return decoded;
    }
    Message m;
    m.subStartCode = slots[SubStartCodeAt];
    m.length = static_cast<std::uint8_t>(length);
    m.destination = UidAt(slots.subspan(DestinationAt));
    m.source = UidAt(slots.subspan(SourceAt));
    m.transaction = slots[TransactionAt];
    m.portOrResponse = slots[PortOrResponseAt];
    m.messageCount = slots[MessageCountAt];
    m.subDevice = Big16(slots, SubDeviceAt);
    m.commandClass = slots[CommandClassAt];
    m.pid = Big16(slots, PidAt);
    m.data.assign(slots.begin() + DataAt, slots.begin() + static_cast<std::ptrdiff_t>(messageEnd));
    m.checksum = Big16(slots, messageEnd);
    // A checksum that differs is no refusal: the message is still returned, and ChecksumOk tells
    // the two cases apart.
    m.computed = Sum(slots.first(messageEnd));
    decoded.message = std::move(m);
    // A view into the caller's slots, valid only as long as they are, whereas m.data is a copy.
    decoded.after = slots.subspan(messageEnd + 2);
    return decoded;
}

std::vector<std::uint8_t> EncodeMessage(const Message& message)
{
    std::vector<std::uint8_t> slots;
    slots.reserve(DataAt + message.data.size() + 2);
    slots.push_back(message.subStartCode);
    // Worked out from the data; message.length is ignored. One byte holds it for up to 231 data
    // bytes.
    slots.push_back(static_cast<std::uint8_t>(HeaderLength + message.data.size()));
    AppendUid(message.destination, slots);
    AppendUid(message.source, slots);
    slots.push_back(message.transaction);
    slots.push_back(message.portOrResponse);
    slots.push_back(message.messageCount);
    slots.push_back(static_cast<std::uint8_t>(message.subDevice >> 8));
    slots.push_back(static_cast<std::uint8_t>(message.subDevice));
    slots.push_back(message.commandClass);
    slots.push_back(static_cast<std::uint8_t>(message.pid >> 8));
    slots.push_back(static_cast<std::uint8_t>(message.pid));
    slots.push_back(static_cast<std::uint8_t>(message.data.size()));
    slots.insert(slots.end(), message.data.begin(), message.data.end());
    // Summed before its own two bytes are appended, so that they do not count.
    const std::uint16_t checksum = Sum(slots);
    slots.push_back(static_cast<std::uint8_t>(checksum >> 8));
    slots.push_back(static_cast<std::uint8_t>(checksum));
    return slots;
}

} // namespace rdm
