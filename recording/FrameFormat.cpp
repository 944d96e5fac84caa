/*
 * Appends one line per frame to the caller's string, as text, csv or json. Format writes the time,
 * calls the method for the chosen format, and then keeps the slots for the next call to compare
 * with. With changes on, frames must therefore come in order, and each stream needs its own
 * formatter. Shown decides for all three formats whether a channel's value is written.
 */
#include "recording/FrameFormat.h"

#include <algorithm>
#include <charconv>

namespace {

const char HexDigits[] = "0123456789ABCDEF";

} // namespace

void AppendHex(std::uint8_t value, std::string& out)
{
    out += HexDigits[value >> 4];
    out += HexDigits[value & 0xF];
}

void AppendDecimal(long long value, std::string& out)
{
    char text[24];
    // to_chars writes no terminator, so the end pointer gives the length. A 64-bit number takes at
    // most 20 characters with its sign.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

void AppendSeconds(std::chrono::microseconds time, std::string& out)
{
    // A frame from before the origin gets time 0, as ToTime accepts no negative time.
    const long long us = std::max<long long>(0, time.count());
    AppendDecimal(us / 1'000'000, out);
    char fraction[8] = {'.', '0', '0', '0', '0', '0', '0', '\0'};
    long long rest = us % 1'000'000;
    // Filled from the last digit back, which keeps the leading zeros: 22727 becomes ".022727".
    for (int i = 6; i >= 1; --i, rest /= 10)
        fraction[i] = static_cast<char>('0' + rest % 10);
    out.append(fraction, 7);
}

// Without a range the default one is used, but FRangeGiven remembers the difference, because a
// given range changes how text and json lines look.
FrameFormatter::FrameFormatter(const FrameFormatOptions& options)
    : FFormat(options.format), FChanges(options.changes), FRangeGiven(options.channels.has_value()),
      FRange(options.channels.value_or(ChannelRange{}))
{}

std::string FrameFormatter::Header() const
{
    if (FFormat != DumpFormat::Csv)
        return {};
    std::string header = "time,start_code,slots";
    for (int n = FRange.first; n <= FRange.last; ++n) {
        header += ",ch";
        AppendDecimal(n, header);
    }
    // Last, so the channels keep the columns scripts expect them in.
    header += ",status\n";
    return header;
}

// Channel `channel` is in this frame and, with --changes, differs from the
// frame before (a slot the frame before did not have counts as changed).
bool FrameFormatter::Shown(int channel, std::span<const std::uint8_t> slots) const
{
    // Channels count from 1, slots from 0.
    const auto i = static_cast<std::size_t>(channel - 1);
    if (i >= slots.size())
        return false;
    return !FChanges || !FHavePrevious || i >= FPrevious.size() || FPrevious[i] != slots[i];
}

// Where text and json lines stop. If the range begins after the frame's last slot, the result is
// below its first channel and the callers' loops do not run.
int FrameFormatter::LastShown(std::size_t slots) const
{
    return std::min(FRange.last, static_cast<int>(slots));
}

void FrameFormatter::Format(const DmxFrame& frame, std::chrono::microseconds origin, std::string& out)
{
    const std::chrono::microseconds time = frame.time - origin;
    if (FFormat == DumpFormat::Json) {
        out += "{\"time\":";
        AppendSeconds(time, out);
    } else {
        AppendSeconds(time, out);
    }
    switch (FFormat) {
    case DumpFormat::Text:
        Text(frame, out);
        break;
    case DumpFormat::Csv:
        Csv(frame, out);
        break;
    case DumpFormat::Json:
        Json(frame, out);
        break;
    }
    out += '\n';
    // Keeping the empty slots of such a packet would make every channel of the next frame count as
    // changed.
    if (!frame.startCode)
        return;
    FPrevious.assign(frame.slots.begin(), frame.slots.end());
    FHavePrevious = true;
}

void FrameFormatter::Text(const DmxFrame& frame, std::string& out) const
{
    out += ' ';
    if (frame.startCode)
        AppendHex(*frame.startCode, out);
    else
        out += "--";
    out += ' ';
    AppendDecimal(static_cast<long long>(frame.slots.size()), out);
    // A packet without a start code writes its status even when it is 0, since the reader rejects
    // a "--" line without one.
    if (frame.status != 0 || !frame.startCode) {
        out += " status=";
        AppendHex(frame.status, out);
    }
    const int last = LastShown(frame.slots.size());
    // With channels left out, a value's position no longer tells its channel, so the number is
    // written too.
    const bool numbered = FChanges || FRangeGiven;
    out.reserve(out.size() + 3 * frame.slots.size() + 1);
    for (int n = FRange.first; n <= last; ++n) {
        if (!Shown(n, frame.slots))
            continue;
        out += ' ';
        if (numbered) {
            AppendDecimal(n, out);
            out += '=';
        }
        AppendHex(frame.slots[static_cast<std::size_t>(n - 1)], out);
    }
}

void FrameFormatter::Csv(const DmxFrame& frame, std::string& out) const
{
    out += ',';
    if (frame.startCode)
        AppendDecimal(*frame.startCode, out);
    out += ',';
    AppendDecimal(static_cast<long long>(frame.slots.size()), out);
    // Runs over the whole range, not just the frame's slots, so that each line has as many cells
    // as the header.
    for (int n = FRange.first; n <= FRange.last; ++n) {
        out += ',';
        if (Shown(n, frame.slots))
            AppendDecimal(frame.slots[static_cast<std::size_t>(n - 1)], out);
    }
    out += ',';
    AppendDecimal(frame.status, out);
}

void FrameFormatter::Json(const DmxFrame& frame, std::string& out) const
{
    out += ",\"start_code\":";
    if (frame.startCode)
        AppendDecimal(*frame.startCode, out);
    else
        out += "null";
    out += ",\"status\":";
    AppendDecimal(frame.status, out);
    out += ",\"slots\":";
    AppendDecimal(static_cast<long long>(frame.slots.size()), out);
    if (FRangeGiven) {
        out += ",\"first_channel\":";
        AppendDecimal(FRange.first, out);
    }
    out += ",\"values\":[";
    const int last = LastShown(frame.slots.size());
    for (int n = FRange.first; n <= last; ++n) {
        // The comma depends on the position, not on what was shown: an unchanged channel writes
        // null and the later values keep their places.
        if (n > FRange.first)
            out += ',';
        if (Shown(n, frame.slots))
            AppendDecimal(frame.slots[static_cast<std::size_t>(n - 1)], out);
        else
            out += "null";
    }
    out += "]}";
}
