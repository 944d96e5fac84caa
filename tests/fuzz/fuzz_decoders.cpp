// libFuzzer target over the reply decoders: the frame of levels the views
// show, the snapshot line and the parameters reply, on arbitrary replies; and
// the frame parser, which must find the same messages however the stream is
// cut into reads.
#include "windowprotocol/ByteSpan.h"
#include "windowprotocol/DmxDecode.h"
#include "protocol/FrameParser.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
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
            if (frame.has_value() != !m.data.empty() ||
                (frame && frame->startCode.has_value() != (m.data.size() >= 2)) || (frame && frame->slots.size() > 512))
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

    const TReplyDmx dmx = DecodeReplyDmx(reply);
    switch (dmx.Kind) {
    case TReplyDmx::Levels: {
        // The frame shown is a whole received-DMX message of the reply, of
        // receive status 0 and start code 0.
        WidgetBytes frame{0x00, 0x00};
        frame.insert(frame.end(), dmx.Slots.begin(), dmx.Slots.end());
        if (dmx.Slots.size() > 512 ||
            reply.find(ToByteString(WidgetMessage(LabelReceivedDmx, frame))) == ByteString::npos)
            std::abort();
        break;
    }
    case TReplyDmx::OtherStartCode:
    case TReplyDmx::ReceiveError:
        if (dmx.Code == 0 || !dmx.Slots.empty())
            std::abort();
        break;
    case TReplyDmx::NoFrame:
        if (dmx.Code != 0 || !dmx.Slots.empty())
            std::abort();
        break;
    }

    const int count = size > 0 ? data[0] * 3 - 20 : 0;
    const std::string line = SnapshotLine(dmx, count);
    if (dmx.Kind == TReplyDmx::Levels) {
        const std::size_t n = std::min(dmx.Slots.size(), static_cast<std::size_t>(std::max(count, 0)));
        if (line.size() != 8 + n * 3 + n / 50 || line.compare(0, 8, "DMX in: ") != 0)
            std::abort();
    } else if (line.rfind("No DMX", 0) != 0) {
        std::abort();
    }

    // The bytes found are a prefix of the five: a shorter message lacks the last ones.
    const TParameterBytes p = ParametersFromReply(reply);
    const bool present[] = {p.FirmwareLow.has_value(), p.FirmwareHigh.has_value(), p.BreakTime.has_value(),
                            p.MarkTime.has_value(), p.Rate.has_value()};
    if (!std::is_sorted(std::begin(present), std::end(present), std::greater<>()))
        std::abort();
    if (present[0] && reply.find(ByteString("\x7E\x03", 2)) == ByteString::npos)
        std::abort();
    return 0;
}
