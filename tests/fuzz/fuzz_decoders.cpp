// libFuzzer target over the reply decoders: the packet marker search, channel
// bytes, the snapshot dump and the parameters reply, on arbitrary replies; and
// the frame parser, which must find the same messages however the stream is
// cut into reads.
#include "protocol/FrameParser.h"
#include "protocol/DmxDecode.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Parsed {
    std::uint8_t label;
    std::vector<std::uint8_t> data;
    bool operator==(const Parsed&) const = default;
};

// The messages of `bytes`, fed in reads of `step` bytes (all at once for 0).
std::vector<Parsed> ParseInReads(const std::uint8_t* bytes, std::size_t size, std::size_t step)
{
    FrameParser parser;
    std::vector<Parsed> messages;
    const auto keep = [&](const FrameParser::Message& m) {
        if (m.data.size() > MaxReplyData(m.label))
            std::abort();
        messages.push_back({m.label, {m.data.begin(), m.data.end()}});
        if (m.label == LabelReceivedDmx) {
            const auto frame = DecodeReceivedDmx(m.data);
            if (frame.has_value() != (m.data.size() >= 2) || (frame && frame->slots.size() > 512))
                std::abort();
        }
    };
    for (std::size_t at = 0; at < size;) {
        const std::size_t n = step == 0 ? size : std::min(step, size - at);
        parser.Feed({bytes + at, n}, keep);
        at += n;
    }
    if (parser.Pending() > size)
        std::abort();
    return messages;
}

void CheckFrameParser(const std::uint8_t* data, std::size_t size)
{
    const auto whole = ParseInReads(data, size, 0);
    const std::size_t step = size > 0 ? 1 + data[size - 1] % 37 : 1;
    if (ParseInReads(data, size, step) != whole || ParseInReads(data, size, 1) != whole)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckFrameParser(data, size);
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
