#include "recording/Recording.h"
#include "recording/FrameFormat.h"
#include "recording/RecordingFields.h"
#include "recording/RecordingJson.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

// Exactly two hexadecimal digits.
bool ToHexByte(std::string_view text, long long& value)
{
    return text.size() == 2 && ToNumber(text, 16, 0, 255, value);
}

// "0.022727 00 512 00 01 02 ..." or, for some channels, "... 512 1=00 7=FF";
// after a receive error the slot count is followed by "status=XX", and a
// packet of the receive status alone reads "0.5 -- 0 status=XX".
bool TextLine(std::string_view line, RecordedUniverse& values, RecordedFrame& frame)
{
    const auto tokens = Split(line, ' ', true);
    std::chrono::microseconds time{};
    long long slots = 0;
    if (tokens.size() < 3 || !ToTime(tokens[0], time) || !ToNumber(tokens[2], 10, 0, RecordingMaxChannels, slots))
        return false;
    std::size_t next = 3;
    long long status = 0;
    const bool statusGiven = next < tokens.size() && tokens[next].starts_with("status=");
    if (statusGiven && !ToHexByte(tokens[next++].substr(7), status))
        return false;
    if (tokens[1] == "--") {
        if (!statusGiven || slots != 0 || next != tokens.size())
            return false;
        frame = MakeStatusOnly(time, status);
        return true;
    }
    long long startCode = 0;
    if (!ToHexByte(tokens[1], startCode))
        return false;
    long long channel = 1;
    for (; next < tokens.size(); ++next) {
        std::string_view value = tokens[next];
        if (const auto eq = value.find('='); eq != std::string_view::npos) {
            if (!ToNumber(value.substr(0, eq), 10, 1, RecordingMaxChannels, channel))
                return false;
            value = value.substr(eq + 1);
        }
        long long v = 0;
        if (channel > slots || !ToHexByte(value, v))
            return false;
        values[static_cast<std::size_t>(channel - 1)] = static_cast<std::uint8_t>(v);
        ++channel;
    }
    frame = MakeFrame(time, status, startCode, slots, values);
    return true;
}

// The columns of a csv recording: the channel of each column from the
// fourth on, and whether a status column ends the line.
struct CsvColumns {
    std::vector<int> channels;
    bool status = false;
};

// "time,start_code,slots,ch1,...,chN" and, since the dump writes the receive
// status, ",status" at the end.
bool CsvHeader(std::string_view line, CsvColumns& columns)
{
    auto cells = Split(line, ',', false);
    if (cells.size() < 3 || cells[0] != "time" || cells[1] != "start_code" || cells[2] != "slots")
        return false;
    columns.status = cells.back() == "status";
    if (columns.status)
        cells.pop_back();
    for (std::size_t i = 3; i < cells.size(); ++i) {
        long long channel = 0;
        if (!cells[i].starts_with("ch") || !ToNumber(cells[i].substr(2), 10, 1, RecordingMaxChannels, channel))
            return false;
        columns.channels.push_back(static_cast<int>(channel));
    }
    return true;
}

// Decimal cells; an empty channel cell is a channel not in the frame or
// unchanged, an empty start code a packet of the receive status alone.
bool CsvLine(std::string_view line, const CsvColumns& columns, RecordedUniverse& values, RecordedFrame& frame)
{
    const auto cells = Split(line, ',', false);
    const std::size_t channelCells = columns.channels.size();
    std::chrono::microseconds time{};
    long long slots = 0;
    long long status = 0;
    if (cells.size() != 3 + channelCells + (columns.status ? 1 : 0) || !ToTime(cells[0], time) ||
        !ToNumber(cells[2], 10, 0, RecordingMaxChannels, slots) ||
        (columns.status && !ToNumber(cells.back(), 10, 0, 255, status)))
        return false;
    const auto channelCell = [&](std::size_t i) { return cells[3 + i]; };
    if (cells[1].empty()) {
        for (std::size_t i = 0; i < channelCells; ++i) {
            if (!channelCell(i).empty())
                return false;
        }
        if (!columns.status || slots != 0)
            return false;
        frame = MakeStatusOnly(time, status);
        return true;
    }
    long long startCode = 0;
    if (!ToNumber(cells[1], 10, 0, 255, startCode))
        return false;
    for (std::size_t i = 0; i < channelCells; ++i) {
        if (channelCell(i).empty())
            continue;
        long long v = 0;
        if (columns.channels[i] > slots || !ToNumber(channelCell(i), 10, 0, 255, v))
            return false;
        values[static_cast<std::size_t>(columns.channels[i] - 1)] = static_cast<std::uint8_t>(v);
    }
    frame = MakeFrame(time, status, startCode, slots, values);
    return true;
}

enum class RecordingFormat { Text, Csv, Json };

// Told by the first line: a csv header, a json object, else text.
RecordingFormat FormatOf(std::string_view firstLine)
{
    if (firstLine.starts_with("time,"))
        return RecordingFormat::Csv;
    if (firstLine.starts_with("{"))
        return RecordingFormat::Json;
    return RecordingFormat::Text;
}

bool FrameLine(RecordingFormat format, std::string_view line, const CsvColumns& columns, RecordedUniverse& values,
               RecordedFrame& frame)
{
    switch (format) {
    case RecordingFormat::Csv:
        return CsvLine(line, columns, values, frame);
    case RecordingFormat::Json:
        return JsonLine(line, values, frame);
    case RecordingFormat::Text:
        break;
    }
    return TextLine(line, values, frame);
}

// The UTF-8 byte-order mark some editors put in front of a file.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

bool ReadRecording(std::istream& in, std::vector<RecordedFrame>& frames, std::string& error)
{
    frames.clear();
    RecordedUniverse values{};
    CsvColumns columns;
    std::optional<RecordingFormat> format; // known from the first line on
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (number == 1 && line.starts_with(ByteOrderMark))
            line.erase(0, ByteOrderMark.size());
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The dump's text names the senders of a network universe on lines
        // of their own, and says in words what a frame of RDM held; those
        // lines hold no frame.
        if (line.empty() || line.starts_with('#') || line.starts_with(RdmLinePrefix))
            continue;
        const bool firstLine = !format;
        if (firstLine)
            format = FormatOf(line);
        const bool header = firstLine && *format == RecordingFormat::Csv;
        RecordedFrame frame;
        if (!(header ? CsvHeader(line, columns) : FrameLine(*format, line, columns, values, frame))) {
            error = "line " + std::to_string(number) + " is no frame of a lumivane-dump recording";
            return false;
        }
        if (header)
            continue;
        if (!frames.empty())
            frame.time = std::max(frame.time, frames.back().time);
        frames.push_back(std::move(frame));
    }
    return true;
}
