/*
 * Turns a discovery reply into bytes and back. Decoding counts the preamble, requires the
 * separator, then undoes the byte pairs; encoding writes the same layout from front to back. Both
 * sum the UID bytes in their encoded form, and decoding reports a wrong checksum in its result
 * instead of refusing the reply.
 */
#include "rdm/DiscoveryReply.h"

#include <algorithm>
#include <numeric>

namespace rdm {

namespace {

constexpr std::size_t MaxPreamble = 7;
constexpr std::size_t EncodedUidSize = 12;
constexpr std::size_t EncodedSize = EncodedUidSize + 4;

// ANDing clears the filler bits: 0x12 travels as 0xBA 0x57, and 0xBA & 0x57 is 0x12 again.
std::uint8_t Decoded(std::span<const std::uint8_t> pair)
{
    return static_cast<std::uint8_t>(pair[0] & pair[1]);
}

void AppendEncoded(std::uint8_t b, std::vector<std::uint8_t>& out)
{
    out.push_back(static_cast<std::uint8_t>(b | 0xAA));
    out.push_back(static_cast<std::uint8_t>(b | 0x55));
}

std::uint16_t Sum(std::span<const std::uint8_t> encodedUid)
{
    return static_cast<std::uint16_t>(std::accumulate(encodedUid.begin(), encodedUid.end(), 0u));
}

} // namespace

std::optional<DiscoveryReply> DecodeDiscoveryReply(std::span<const std::uint8_t> bytes)
{
    const std::size_t preamble = static_cast<std::size_t>(
        std::find_if(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != ReplyPreamble; }) - bytes.begin());
    // Empty input, or nothing but 0xFE, makes the preamble as long as the input, so the size test
    // has to come before bytes[preamble] is read.
    if (preamble > MaxPreamble || preamble >= bytes.size() || bytes[preamble] != ReplySeparator)
        return std::nullopt;
    const auto encoded = bytes.subspan(preamble + 1);
    if (encoded.size() < EncodedSize)
        return std::nullopt;
    std::uint8_t uid[6];
    for (std::size_t i = 0; i < 6; ++i)
        uid[i] = Decoded(encoded.subspan(2 * i, 2));
    DiscoveryReply reply;
    reply.preamble = preamble;
    reply.uid = UidAt(uid);
    reply.checksum = static_cast<std::uint16_t>(Decoded(encoded.subspan(12, 2)) << 8 | Decoded(encoded.subspan(14, 2)));
    reply.computed = Sum(encoded.first(EncodedUidSize));
    return reply;
}

std::vector<std::uint8_t> EncodeDiscoveryReply(const Uid& uid, std::size_t preamble)
{
    std::vector<std::uint8_t> reply(std::min(preamble, MaxPreamble), ReplyPreamble);
    reply.push_back(ReplySeparator);
    std::vector<std::uint8_t> raw;
    AppendUid(uid, raw);
    for (const std::uint8_t b : raw)
        AppendEncoded(b, reply);
    // Taken before the checksum is appended, while the last 12 bytes are still the encoded UID.
    const std::uint16_t checksum = Sum(std::span(reply).last(EncodedUidSize));
    AppendEncoded(static_cast<std::uint8_t>(checksum >> 8), reply);
    AppendEncoded(static_cast<std::uint8_t>(checksum), reply);
    return reply;
}

} // namespace rdm
