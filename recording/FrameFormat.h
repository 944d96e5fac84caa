// One output line per received packet, in the three formats of lumivane-dump.
// A packet carries a receive status (0 for a good frame); one that holds only
// the status (a receive error without a frame) has no start code and no slots.
//
//   text  0.022727 00 512 00 01 02 ...      seconds, start code, slots, values (hex)
//         0.045454 00 512 1=01 7=FF         with --changes or --channels: the
//                                           channels shown as number=value
//         0.068181 00 512 status=02 00 ...  a non-zero status, after the slots
//         0.090909 -- 0 status=04           the status alone (also status=00)
//   csv   time,start_code,slots,ch1,...,status
//                                           header, then decimal values; a
//                                           cell is empty where the frame has
//                                           no such slot or it did not change;
//                                           the status alone: start_code empty,
//                                           slots 0, every channel empty
//   json  {"time":0.022727,"start_code":0,"status":0,"slots":512,"values":[0,1,...]}
//         with --channels also "first_channel"; null for an unchanged value;
//         the status alone: "start_code":null, "slots":0, "values":[]
//
// A frame of RDM keeps its line as any frame does, so that a replay plays it
// again; the dump says what it read of it on lines of its own after it
// (text: "RDM ...") or in a member "rdm" (json), which the reader skips.
#pragma once

#include "line/DmxFrame.h"

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class DumpFormat { Text, Csv, Json };

// How the text format's lines of RDM in words begin.
inline constexpr std::string_view RdmLinePrefix = "RDM ";

struct ChannelRange {
    int first = 1;
    int last = 512;
};

// How the lines look: lumivane-dump takes these from its command line, the
// analyzer's recorder sets them itself.
struct FrameFormatOptions {
    DumpFormat format = DumpFormat::Text;
    bool changes = false;
    std::optional<ChannelRange> channels; // none: every slot a frame has
};

class FrameFormatter {
public:
    explicit FrameFormatter(const FrameFormatOptions& options);

    // The line before the first frame (csv), or empty.
    std::string Header() const;
    // Appends the frame's line, with its line end, to `out`; a frame is then
    // the one that --changes compares the next with (the status alone is not).
    // The line's time is the frame's, counted from `origin` (when the dump or
    // the recording began, on the frame's clock).
    void Format(const DmxFrame& frame, std::chrono::microseconds origin, std::string& out);
    void Format(const DmxFrame& frame, std::string& out) { Format(frame, {}, out); }

private:
    bool Shown(int channel, std::span<const std::uint8_t> slots) const;
    int LastShown(std::size_t slots) const;
    void Text(const DmxFrame& frame, std::string& out) const;
    void Csv(const DmxFrame& frame, std::string& out) const;
    void Json(const DmxFrame& frame, std::string& out) const;

    DumpFormat FFormat;
    bool FChanges;
    bool FRangeGiven;
    ChannelRange FRange;
    bool FHavePrevious = false;
    std::vector<std::uint8_t> FPrevious;
};

// "12.345678": seconds with six decimals.
void AppendSeconds(std::chrono::microseconds time, std::string& out);
// "0F": two upper-case hexadecimal digits.
void AppendHex(std::uint8_t value, std::string& out);
void AppendDecimal(long long value, std::string& out);
