/*
 * Reads single bytes, channel runs and parameters out of a reply held in memory, and writes bytes
 * as hex text. ByteAt checks the range for the single-byte readers, which so answer a short reply
 * with nothing rather than reading past its end.
 */
#include "DmxDecode.h"

namespace {

std::optional<std::uint8_t> ByteAt(const ByteString& reply, long long offset)
{
    if (offset < 0 || offset >= static_cast<long long>(reply.size()))
        return std::nullopt;
    return static_cast<std::uint8_t>(reply[static_cast<std::size_t>(offset)]);
}

} // namespace

int FindMarker(const ByteString& reply, const ByteString& marker)
{
    if (marker.empty())
        return 0;
    const std::size_t at = reply.find(marker);
    return at == ByteString::npos ? 0 : static_cast<int>(at) + 1;
}

std::optional<std::uint8_t> ChannelByte(const ByteString& reply, int p, int n)
{
    // Position p + 5 + n counted from 1 is offset p + 4 + n.
    return ByteAt(reply, static_cast<long long>(p) + 4 + n);
}

ByteString SnapshotChannels(const ByteString& reply, int p, int count)
{
    // For p = 1 channel 1 is at offset 6, the same byte ChannelByte finds with n = 1.
    const long long first = static_cast<long long>(p) + 5; // channel 1, from 0
    if (count <= 0 || first < 0 || first >= static_cast<long long>(reply.size()))
        return {};
    // substr cuts count at the end of the reply; it would throw for a start past it, hence the
    // check above.
    return reply.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
}

std::string HexDump(const ByteString& bytes)
{
    static const char Digits[] = "0123456789ABCDEF";
    std::string dump;
    dump.reserve(bytes.size() * 3 + bytes.size() / 50);
    for (std::size_t i = 1; i <= bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i - 1]);
        dump += Digits[b >> 4];
        dump += Digits[b & 0x0F];
        dump += ' ';
        if (i % 50 == 0)
            dump += '_';
    }
    return dump;
}

TParameterBytes ParametersFromReply(const ByteString& reply)
{
    return {ByteAt(reply, 4), ByteAt(reply, 5), ByteAt(reply, 6), ByteAt(reply, 7), ByteAt(reply, 8)};
}
