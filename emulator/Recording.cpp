/*
 * Turns a recording, either space-separated text or CSV, into frames with their slot values filled
 * in. The first non-empty line settles the format, and the matching parser takes the lines after
 * it. A line may give only some channels, so both parsers write into one Universe kept for the
 * whole read, and each frame is a copy of its first slots. Lines must therefore be parsed in
 * order, and the first bad one ends the read.
 */
#include "emulator/Recording.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

constexpr int MaxChannels = 512;

// The whole text must be the number: std::from_chars skips no spaces and takes no plus sign, so "
// 5", "+5" and "5x" all fail, as does overflow. `value` may have changed even when the result is
// false.
bool ToNumber(std::string_view text, int base, long long low, long long high, long long& value)
{
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

// "12.345678" -> microseconds; up to six decimals.
bool ToTime(std::string_view text, std::chrono::microseconds& time)
{
    const auto dot = text.find('.');
    long long whole = 0;
    // Without a dot, substr(0, npos) is the whole text. The upper limit keeps whole * 1'000'000 at
    // 10^17 or less, well inside 64 bits.
    if (!ToNumber(text.substr(0, dot), 10, 0, 100'000'000'000LL, whole))
        return false;
    long long micros = 0;
    if (dot != std::string_view::npos) {
        std::string_view fraction = text.substr(dot + 1);
        if (fraction.empty() || fraction.size() > 6 || !ToNumber(fraction, 10, 0, 999'999, micros))
            return false;
        // Missing decimals count as zeros: the fraction "5" is multiplied by ten five times and
        // becomes 500000 microseconds.
        for (std::size_t i = fraction.size(); i < 6; ++i)
            micros *= 10;
    }
    time = std::chrono::microseconds{whole * 1'000'000 + micros};
    return true;
}

// Text lines skip empty parts, so several spaces act as one; CSV keeps them, because "a,,b" must
// remain three cells to hold its columns. The parts are views into `line` and last only as long as
// its text does.
std::vector<std::string_view> Split(std::string_view line, char separator, bool skipEmpty)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const auto end = line.find(separator, start);
        const auto part = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!skipEmpty || !part.empty())
            parts.push_back(part);
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// The values of every channel as the recording has them so far.
using Universe = std::array<std::uint8_t, MaxChannels>;

// Copies without a range check: the caller must have held `slots` to 0 to MaxChannels.
RecordedFrame MakeFrame(std::chrono::microseconds time, long long startCode, long long slots, const Universe& values)
{
    RecordedFrame f;
    f.time = time;
    f.startCode = static_cast<std::uint8_t>(startCode);
    f.slots.assign(values.begin(), values.begin() + slots);
    return f;
}

// "0.022727 00 512 00 01 02 ..." or, for some channels, "... 512 1=00 7=FF".
bool TextLine(std::string_view line, Universe& values, RecordedFrame& frame)
{
    const auto tokens = Split(line, ' ', true);
    std::chrono::microseconds time{};
    long long startCode = 0;
    long long slots = 0;
    if (tokens.size() < 3 || !ToTime(tokens[0], time) || tokens[1].size() != 2 ||
        !ToNumber(tokens[1], 16, 0, 255, startCode) || !ToNumber(tokens[2], 10, 0, MaxChannels, slots))
        return false;
    // A value without "n=" belongs to the channel after the previous one: "1=00 7=FF 10" sets
    // channels 1, 7 and 8.
    long long channel = 1;
    for (std::size_t i = 3; i < tokens.size(); ++i) {
        std::string_view value = tokens[i];
        if (const auto eq = value.find('='); eq != std::string_view::npos) {
            if (!ToNumber(value.substr(0, eq), 10, 1, MaxChannels, channel))
                return false;
            value = value.substr(eq + 1);
        }
        long long v = 0;
        // As `slots` is at most MaxChannels, the channel test also keeps a 513th value from being
        // written past the end of `values`.
        if (channel > slots || value.size() != 2 || !ToNumber(value, 16, 0, 255, v))
            return false;
        values[static_cast<std::size_t>(channel - 1)] = static_cast<std::uint8_t>(v);
        ++channel;
    }
    // Channels the line did not name keep their earlier values, as do those above `slots`, which
    // show again in a later, longer frame.
    frame = MakeFrame(time, startCode, slots, values);
    return true;
}

// "time,start_code,slots,ch1,..." -> the channel of each column from the fourth.
bool CsvHeader(std::string_view line, std::vector<int>& columns)
{
    const auto cells = Split(line, ',', false);
    if (cells.size() < 3 || cells[0] != "time" || cells[1] != "start_code" || cells[2] != "slots")
        return false;
    // Columns may name some channels only: ch1,ch7 gives {1, 7}.
    for (std::size_t i = 3; i < cells.size(); ++i) {
        long long channel = 0;
        if (!cells[i].starts_with("ch") || !ToNumber(cells[i].substr(2), 10, 1, MaxChannels, channel))
            return false;
        columns.push_back(static_cast<int>(channel));
    }
    return true;
}

bool CsvLine(std::string_view line, const std::vector<int>& columns, Universe& values, RecordedFrame& frame)
{
    const auto cells = Split(line, ',', false);
    std::chrono::microseconds time{};
    long long startCode = 0;
    long long slots = 0;
    // The cell count must equal the header's, which keeps cells[i + 3] in range below. The start
    // code is decimal here, but hexadecimal in the text form.
    if (cells.size() != columns.size() + 3 || !ToTime(cells[0], time) || !ToNumber(cells[1], 10, 0, 255, startCode) ||
        !ToNumber(cells[2], 10, 0, MaxChannels, slots))
        return false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (cells[i + 3].empty())
            continue; // not in the frame, or unchanged
        long long v = 0;
        if (columns[i] > slots || !ToNumber(cells[i + 3], 10, 0, 255, v))
            return false;
        values[static_cast<std::size_t>(columns[i] - 1)] = static_cast<std::uint8_t>(v);
    }
    frame = MakeFrame(time, startCode, slots, values);
    return true;
}

} // namespace

// On failure `frames` keeps what was read before the bad line. Empty input succeeds with no
// frames.
bool ReadRecording(std::istream& in, std::vector<RecordedFrame>& frames, std::string& error)
{
    frames.clear();
    Universe values{};
    std::vector<int> columns;
    bool csv = false;
    bool first = true;
    std::string line;
    // Blank lines are counted too, so the number in the error is the line's place in the input.
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        RecordedFrame frame;
        bool ok = false;
        if (first && line.starts_with("time,")) {
            csv = true;
            ok = CsvHeader(line, columns);
        } else {
            ok = csv ? CsvLine(line, columns, values, frame) : TextLine(line, values, frame);
            if (ok) {
                // Times never step back: 1.5 s after 2.0 s is stored as 2.0 s, so the gaps between
                // frames are never negative.
                if (!frames.empty())
                    frame.time = std::max(frame.time, frames.back().time);
                frames.push_back(std::move(frame));
            }
        }
        first = false;
        if (!ok) {
            error = "line " + std::to_string(number) + " is no frame of a lumivane-dump recording";
            return false;
        }
    }
    return true;
}
