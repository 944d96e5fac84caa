#include "tools/dump/StatsFormat.h"

#include "protocol/FrameFormat.h"

namespace {

// Each start code seen, in rising order, `Append`ed with `separator` between.
template <typename Append>
void AppendStartCodes(const FrameFigures& f, const char* separator, Append&& append, std::string& out)
{
    bool first = true;
    for (int code = 0; code < 256; ++code) {
        if (!f.startCodes.test(static_cast<std::size_t>(code)))
            continue;
        if (!first)
            out += separator;
        first = false;
        append(static_cast<std::uint8_t>(code), out);
    }
}

void AppendDecimalCode(std::uint8_t code, std::string& out)
{
    AppendDecimal(code, out);
}

void Text(const FrameFigures& f, std::string& out)
{
    AppendDecimal(static_cast<long long>(f.frames), out);
    out += " frames/s  slots ";
    if (f.frames == 0) {
        out += "-";
    } else {
        AppendDecimal(static_cast<long long>(f.minSlots), out);
        if (f.maxSlots != f.minSlots) {
            out += '-';
            AppendDecimal(static_cast<long long>(f.maxSlots), out);
        }
    }
    out += "  start codes ";
    if (f.startCodes.none())
        out += "-";
    AppendStartCodes(f, " ", AppendHex, out);
    out += "  receive errors ";
    AppendDecimal(static_cast<long long>(f.receiveErrors), out);
    out += "  longest gap " + TenthsOfMillisecond(f.longestGap) + " ms";
}

void Csv(DumpTime end, const FrameFigures& f, std::string& out)
{
    AppendSeconds(end, out);
    out += ',';
    AppendDecimal(static_cast<long long>(f.frames), out);
    out += ',';
    if (f.frames != 0)
        AppendDecimal(static_cast<long long>(f.minSlots), out);
    out += ',';
    if (f.frames != 0)
        AppendDecimal(static_cast<long long>(f.maxSlots), out);
    out += ',';
    AppendStartCodes(f, " ", AppendDecimalCode, out);
    out += ',';
    AppendDecimal(static_cast<long long>(f.receiveErrors), out);
    out += ',' + TenthsOfMillisecond(f.longestGap);
}

void AppendSlotsOrNull(const FrameFigures& f, std::size_t slots, std::string& out)
{
    if (f.frames == 0)
        out += "null";
    else
        AppendDecimal(static_cast<long long>(slots), out);
}

void Json(DumpTime end, const FrameFigures& f, std::string& out)
{
    out += "{\"time\":";
    AppendSeconds(end, out);
    out += ",\"frames\":";
    AppendDecimal(static_cast<long long>(f.frames), out);
    out += ",\"slots_min\":";
    AppendSlotsOrNull(f, f.minSlots, out);
    out += ",\"slots_max\":";
    AppendSlotsOrNull(f, f.maxSlots, out);
    out += ",\"start_codes\":[";
    AppendStartCodes(f, ",", AppendDecimalCode, out);
    out += "],\"receive_errors\":";
    AppendDecimal(static_cast<long long>(f.receiveErrors), out);
    out += ",\"longest_gap_ms\":" + TenthsOfMillisecond(f.longestGap) + "}";
}

} // namespace

std::string StatsFormatter::Header() const
{
    if (FFormat != DumpFormat::Csv)
        return {};
    return "time,frames,slots_min,slots_max,start_codes,receive_errors,longest_gap_ms\n";
}

void StatsFormatter::Format(DumpTime end, const FrameFigures& figures, std::string& out) const
{
    switch (FFormat) {
    case DumpFormat::Text:
        Text(figures, out);
        break;
    case DumpFormat::Csv:
        Csv(end, figures, out);
        break;
    case DumpFormat::Json:
        Json(end, figures, out);
        break;
    }
    out += '\n';
}
