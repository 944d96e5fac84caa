/*
 * Cuts a byte stream into framed messages and decodes the received-DMX data. Next works on FBuffer
 * from FStart, the first byte not yet taken, and returns nothing until a whole message is there;
 * Compact then frees the taken bytes. FSkipped counts the bytes passed over as belonging to no
 * message.
 */
#include "protocol/FrameParser.h"

#include <algorithm>

namespace {

// Past this many bytes already taken, the buffer is moved down.
constexpr std::size_t CompactThreshold = 4096;

} // namespace

std::size_t MaxReplyData(std::uint8_t label)
{
    return label == LabelReceivedDmx ? MaxReceivedDmxData : MaxOtherData;
}

std::size_t MaxRequestData(std::uint8_t)
{
    return MaxOtherData;
}

std::optional<FrameParser::Message> FrameParser::Next()
{
    for (;;) {
        const auto begin = FBuffer.begin() + static_cast<std::ptrdiff_t>(FStart);
        const auto start = std::find(begin, FBuffer.end(), WidgetStartByte);
        FSkipped += static_cast<std::uint64_t>(start - begin);
        FStart = static_cast<std::size_t>(start - FBuffer.begin());
        const std::size_t available = FBuffer.size() - FStart;
        if (available < WidgetHeaderSize)
            return std::nullopt;
        const std::uint8_t* m = FBuffer.data() + FStart;
        // Low byte first: 0x01 and 0x02 give 0x0201, which is 513.
        const std::size_t length = m[2] | (static_cast<std::size_t>(m[3]) << 8);
        // An impossible length is refused at once rather than waited for. Only the start byte is
        // passed over, as a real message may begin inside the false one.
        if (length > FMaxData(m[1])) {
            ++FStart;
            ++FSkipped;
            continue;
        }
        if (available < WidgetHeaderSize + length + 1)
            return std::nullopt;
        if (m[WidgetHeaderSize + length] != WidgetEndByte) {
            ++FStart;
            ++FSkipped;
            continue;
        }
        const std::size_t size = WidgetHeaderSize + length + 1;
        FStart += size;
        return Message{m[1], {m + WidgetHeaderSize, length}, {m, size}};
    }
}

// Next builds its Message from pointers into FBuffer, and this drops or moves the bytes they point
// to.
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

std::optional<DmxFrame> DecodeReceivedDmx(std::span<const std::uint8_t> data, std::chrono::microseconds time)
{
    if (data.empty())
        return std::nullopt;
    if (data.size() == 1)
        return DmxFrame{time, data[0], std::nullopt, {}, {}};
    return DmxFrame{time, data[0], data[1], data.subspan(2), {}};
}
