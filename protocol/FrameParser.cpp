#include "protocol/FrameParser.h"

#include <algorithm>

namespace {

constexpr std::size_t HeaderSize = 4; // start byte, label, two length bytes
// Past this many bytes already taken, the buffer is moved down.
constexpr std::size_t CompactThreshold = 4096;

} // namespace

std::size_t MaxDataLength(std::uint8_t label)
{
    return label == LabelReceivedDmx ? MaxReceivedDmxData : MaxOtherData;
}

std::optional<FrameParser::Message> FrameParser::Next()
{
    for (;;) {
        const auto begin = FBuffer.begin() + static_cast<std::ptrdiff_t>(FStart);
        const auto start = std::find(begin, FBuffer.end(), WidgetStartByte);
        FSkipped += static_cast<std::uint64_t>(start - begin);
        FStart = static_cast<std::size_t>(start - FBuffer.begin());
        const std::size_t available = FBuffer.size() - FStart;
        if (available < HeaderSize)
            return std::nullopt;
        const std::uint8_t* m = FBuffer.data() + FStart;
        const std::size_t length = m[2] | (static_cast<std::size_t>(m[3]) << 8);
        if (length > MaxDataLength(m[1])) {
            ++FStart;
            ++FSkipped;
            continue;
        }
        if (available < HeaderSize + length + 1)
            return std::nullopt;
        if (m[HeaderSize + length] != WidgetEndByte) {
            ++FStart;
            ++FSkipped;
            continue;
        }
        FStart += HeaderSize + length + 1;
        return Message{m[1], {m + HeaderSize, length}};
    }
}

void FrameParser::Compact()
{
    if (FStart == FBuffer.size()) {
        FBuffer.clear();
        FStart = 0;
    } else if (FStart >= CompactThreshold) {
        FBuffer.erase(FBuffer.begin(), FBuffer.begin() + static_cast<std::ptrdiff_t>(FStart));
        FStart = 0;
    }
}

std::optional<ReceivedDmx> DecodeReceivedDmx(std::span<const std::uint8_t> data)
{
    if (data.size() < 2)
        return std::nullopt;
    return ReceivedDmx{data[0], data[1], data.subspan(2)};
}
