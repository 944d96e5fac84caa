/*
 * Turns the raw bytes of one read into DMX levels, a reason why there are none, or the interface's
 * parameter bytes. FrameParser splits the reply into messages, and a callback in each decoder
 * keeps the first one that fits. The results are returned by value and no global state is touched,
 * so the decoders can be called in any order.
 */
#include "windowprotocol/DmxDecode.h"

#include "windowprotocol/ByteSpan.h"
#include "protocol/FrameParser.h"

#include <algorithm>

namespace {

// Two upper-case hex digits.
void AppendHex(std::string& text, std::uint8_t b)
{
    static const char Digits[] = "0123456789ABCDEF";
    text += Digits[b >> 4];
    text += Digits[b & 0x0F];
}

// "No DMX levels received (start code 0xCC)." and its kind for the status.
std::string NoLevelsLine(const char* what, std::uint8_t code)
{
    std::string line = std::string("No DMX levels received (") + what + " 0x";
    AppendHex(line, code);
    return line + ").";
}

} // namespace

TReplyDmx DecodeReplyDmx(const ByteString& reply)
{
    TReplyDmx dmx;
    std::optional<std::uint8_t> firstStartCode, firstErrorOfLevels;
    FrameParser parser;
    parser.Feed(AsBytes(reply), [&](const FrameParser::Message& m) {
        if (dmx.Kind == TReplyDmx::Levels || m.label != LabelReceivedDmx)
            return;
        const auto frame = DecodeReceivedDmx(m.data);
        if (!frame || !frame->startCode)
            return; // too short to hold a status and a start code: no frame at all
        // Noted before the status is looked at, so a frame with another start code counts even if
        // its receive status is non-zero.
        if (!firstStartCode)
            firstStartCode = *frame->startCode;
        if (*frame->startCode != 0)
            return;
        if (frame->status != 0) {
            if (!firstErrorOfLevels)
                firstErrorOfLevels = frame->status;
            return;
        }
        dmx.Kind = TReplyDmx::Levels;
        dmx.Slots = ToByteString(frame->slots);
    });
    if (dmx.Kind == TReplyDmx::Levels)
        return dmx;
    // Errors must be tested first, because firstStartCode may itself be 0. A frame with status 1
    // and start code 0, followed by one with start code 0xCC, gives ReceiveError with code 1.
    if (firstErrorOfLevels) {
        dmx.Kind = TReplyDmx::ReceiveError;
        dmx.Code = *firstErrorOfLevels;
    } else if (firstStartCode) {
        dmx.Kind = TReplyDmx::OtherStartCode;
        dmx.Code = *firstStartCode;
    }
    return dmx;
}

std::string SnapshotLine(const TReplyDmx& dmx, int count)
{
    switch (dmx.Kind) {
    case TReplyDmx::Levels: {
        // The count is raised to 0 before the cast, as a negative one would turn into a huge size.
        // For 512 slots, a count of 24 shows 24 and a count of -1 shows none.
        const std::size_t shown = std::min(dmx.Slots.size(), static_cast<std::size_t>(std::max(count, 0)));
        return "DMX in: " + HexDump(dmx.Slots.substr(0, shown));
    }
    case TReplyDmx::OtherStartCode:
        return NoLevelsLine("start code", dmx.Code);
    case TReplyDmx::ReceiveError:
        return NoLevelsLine("receive status", dmx.Code);
    case TReplyDmx::NoFrame:
        break;
    }
    return "No DMX received.";
}

std::string HexDump(const ByteString& bytes)
{
    std::string dump;
    // Three characters per byte plus one mark per 50: 120 bytes need 360 + 2.
    dump.reserve(bytes.size() * 3 + bytes.size() / 50);
    for (std::size_t i = 1; i <= bytes.size(); ++i) {
        AppendHex(dump, static_cast<std::uint8_t>(bytes[i - 1]));
        dump += ' ';
        if (i % 50 == 0)
            dump += '_';
    }
    return dump;
}

TParameterBytes ParametersFromReply(const ByteString& reply)
{
    // Holds a copy of the first matching message's data, since it is read after Feed has returned.
    // Later parameters messages are ignored.
    std::optional<WidgetBytes> data;
    FrameParser parser;
    parser.Feed(AsBytes(reply), [&](const FrameParser::Message& m) {
        if (!data && m.label == LabelGetParameters)
            data.emplace(m.data.begin(), m.data.end());
    });
    const auto byte = [&](std::size_t i) -> std::optional<std::uint8_t> {
        if (!data || i >= data->size())
            return std::nullopt;
        return (*data)[i];
    };
    // The order must match the member order of TParameterBytes, firmware low before high. A
    // message with three data bytes leaves MarkTime and Rate missing.
    return {byte(0), byte(1), byte(2), byte(3), byte(4)};
}
