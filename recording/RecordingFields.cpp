/*
 * Reads the fields of a recording's lines and builds frames from them. ToNumber and ToTime return
 * false on bad input, and the Make functions narrow their numbers unchecked, so callers check
 * ranges first. Split returns views into the line, which must outlive them.
 */
#include "recording/RecordingFields.h"

#include <charconv>

bool ToNumber(std::string_view text, int base, long long low, long long high, long long& value)
{
    if (text.empty() || text.front() == '-') // every field counts from 0; "-0" is no number of the dump's
        return false;
    // The whole text must be used up, so "12x" fails, as does an overflow. A number out of range
    // fails too, but has already been stored in value.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

bool ToTime(std::string_view text, std::chrono::microseconds& time)
{
    // Without a dot, substr takes the whole text as seconds.
    const auto dot = text.find('.');
    long long whole = 0;
    if (!ToNumber(text.substr(0, dot), 10, 0, 100'000'000'000LL, whole))
        return false;
    long long micros = 0;
    if (dot != std::string_view::npos) {
        std::string_view fraction = text.substr(dot + 1);
        if (fraction.empty() || fraction.size() > 6 || !ToNumber(fraction, 10, 0, 999'999, micros))
            return false;
        // Scales a short fraction to microseconds: "5" becomes 500000.
        for (std::size_t i = fraction.size(); i < 6; ++i)
            micros *= 10;
    }
    time = std::chrono::microseconds{whole * 1'000'000 + micros};
    return true;
}

std::vector<std::string_view> Split(std::string_view line, char separator, bool skipEmpty)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const auto end = line.find(separator, start);
        const auto part = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Kept empty parts hold csv columns in place: "a,,b" gives three parts, or two when they
        // are skipped.
        if (!skipEmpty || !part.empty())
            parts.push_back(part);
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

RecordedFrame MakeFrame(std::chrono::microseconds time, long long status, long long startCode, long long slots,
                        const RecordedUniverse& values)
{
    RecordedFrame f;
    f.time = time;
    f.status = static_cast<std::uint8_t>(status);
    f.startCode = static_cast<std::uint8_t>(startCode);
    // slots must lie between 0 and the size of values.
    f.slots.assign(values.begin(), values.begin() + slots);
    return f;
}

RecordedFrame MakeStatusOnly(std::chrono::microseconds time, long long status)
{
    RecordedFrame f;
    f.time = time;
    f.status = static_cast<std::uint8_t>(status);
    f.statusOnly = true;
    return f;
}
