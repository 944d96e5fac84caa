// libFuzzer target over the reply decoders: the packet marker search, channel
// bytes, the snapshot dump and the parameters reply, on arbitrary replies.
#include "protocol/DmxDecode.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ByteString reply(reinterpret_cast<const char*>(data), size);
    const ByteString& marker = DmxPacketMarker;

    const int p = FindMarker(reply, marker);
    if (p < 0 || static_cast<std::size_t>(p) > size || (p > 0 && reply.compare(p - 1, 3, marker) != 0))
        std::abort();

    if (p > 0) {
        for (int n = 1; n <= 512; ++n) {
            const auto byte = ChannelByte(reply, p, n);
            const std::size_t offset = static_cast<std::size_t>(p) + 4 + n;
            if (byte.has_value() != (offset < size))
                std::abort();
        }
        const int count = size > 0 ? data[0] * 2 : 0;
        const ByteString channels = SnapshotChannels(reply, p, count);
        if (channels.size() > static_cast<std::size_t>(count))
            std::abort();
        const std::string dump = HexDump(channels);
        if (dump.size() != channels.size() * 3 + channels.size() / 50)
            std::abort();
    }

    const TParameterBytes parameters = ParametersFromReply(reply);
    if (parameters.Rate.has_value() != (size > 8))
        std::abort();
    return 0;
}
