/*
 * Formats the figures of one interval, and of its senders, as text, csv or json.
 * StatsFormatter::Format picks the writer for the format, lets it append the interval's own
 * figures, adds the senders and ends the line; the writers leave out the final line end
 * themselves. All three formats list start codes through AppendStartCodes, each with its own
 * separator and number style. The csv writers must keep to the column order that Header gives.
 */
#include "tools/dump/StatsFormat.h"

#include "recording/FrameFormat.h"
#include "tools/dump/SenderText.h"

namespace {

// Each start code seen, in rising order, `Append`ed with `separator` between.
template <typename Append>
void AppendStartCodes(const FrameFigures& f, const char* separator, Append&& append, std::string& out)
{
    bool first = true;
    // An int counter, since a std::uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int code = 0; code < 256; ++code) {
        if (!f.startCodes.test(static_cast<std::size_t>(code)))
            continue;
        if (!first)
            out += separator;
        first = false;
        append(static_cast<std::uint8_t>(code), out);
    }
}

// Gives the decimal style the two-argument form that AppendStartCodes calls, as AppendHex is
// passed for text.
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
        // Equal counts are written once: 512 and 512 give "512", 24 and 512 give "24-512".
        if (f.maxSlots != f.minSlots) {
            out += '-';
            AppendDecimal(static_cast<long long>(f.maxSlots), out);
        }
    }
    out += "  start codes ";
    // AppendStartCodes writes nothing for an empty set, so the dash fills the place.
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
    // Without frames the cell stays empty, but its comma is still written, so that the later
    // columns keep their places.
    if (f.frames != 0)
        AppendDecimal(static_cast<long long>(f.minSlots), out);
    out += ',';
    if (f.frames != 0)
        AppendDecimal(static_cast<long long>(f.maxSlots), out);
    out += ',';
    // Separated by spaces because a comma would split the codes over several cells.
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

const char* State(const SenderFigures& s)
{
    // Terminated is tested first and wins when a sender is marked as lost too.
    return s.terminated ? "terminated" : s.lost ? "lost" : "live";
}

void SenderText(const SenderFigures& s, std::string& out)
{
    // The spaces are split so that both cases line up: two before the name and two between name
    // and id, or just two before the id when there is no name.
    out += " ";
    if (!s.origin.name.empty()) {
        out += " ";
        out += s.origin.name;
        out += " ";
    }
    out += " ";
    out += s.origin.id;
    if (s.origin.priority >= 0) {
        out += "  priority ";
        AppendDecimal(s.origin.priority, out);
    }
    out += "  ";
    AppendDecimal(static_cast<long long>(s.frames), out);
    out += " frames/s  sequence errors ";
    AppendDecimal(static_cast<long long>(s.sequenceErrors), out);
    // Only where there were any: an sACN sender has no ignored frames, an
    // Art-Net one no preview packets.
    if (s.previewPackets > 0) {
        out += "  preview packets ";
        AppendDecimal(static_cast<long long>(s.previewPackets), out);
    }
    if (s.ignoredFrames > 0) {
        out += "  ignored frames ";
        AppendDecimal(static_cast<long long>(s.ignoredFrames), out);
    }
    out += "  ";
    out += State(s);
}

void SenderCsv(DumpTime end, const SenderFigures& s, std::string& out)
{
    AppendSeconds(end, out);
    out += ',';
    AppendDecimal(static_cast<long long>(s.frames), out);
    // Six commas after the frames leave five cells empty, slots_min to longest_gap_ms, and the
    // sixth opens the source column.
    out += ",,,,,,";
    AppendCsvField(s.origin.name, out);
    out += ',';
    AppendCsvField(s.origin.id, out);
    out += ',';
    if (s.origin.priority >= 0)
        AppendDecimal(s.origin.priority, out);
    out += ',';
    AppendDecimal(static_cast<long long>(s.sequenceErrors), out);
    out += ',';
    out += State(s);
    out += ',';
    AppendDecimal(static_cast<long long>(s.previewPackets), out);
    out += ',';
    AppendDecimal(static_cast<long long>(s.ignoredFrames), out);
}

void SendersJson(const std::vector<SenderFigures>& senders, std::string& out)
{
    // An array for a single sender or none too, unlike JsonSendersMember, which writes "source"
    // for one.
    std::string member = "\"sources\":[";
    for (std::size_t i = 0; i < senders.size(); ++i) {
        const SenderFigures& s = senders[i];
        if (i > 0)
            member += ',';
        AppendJsonOrigin(s.origin, member);
        member.pop_back(); // the origin's closing brace: the sender's figures follow
        member += ",\"frames\":";
        AppendDecimal(static_cast<long long>(s.frames), member);
        member += ",\"sequence_errors\":";
        AppendDecimal(static_cast<long long>(s.sequenceErrors), member);
        member += ",\"preview_packets\":";
        AppendDecimal(static_cast<long long>(s.previewPackets), member);
        member += ",\"ignored_frames\":";
        AppendDecimal(static_cast<long long>(s.ignoredFrames), member);
        member += ",\"state\":\"";
        member += State(s);
        member += "\"}";
    }
    member += ']';
    // The member goes in before the last '}' in `out`, so the interval's object must be the last
    // thing appended there.
    AddJsonMember(out, member);
}

} // namespace

std::string StatsFormatter::Header() const
{
    if (FFormat != DumpFormat::Csv)
        return {};
    std::string header = "time,frames,slots_min,slots_max,start_codes,receive_errors,longest_gap_ms";
    // These seven names follow the order in which SenderCsv writes its cells; a column added to
    // one must be added to the other.
    if (FSenders)
        header += ",source,id,priority,sequence_errors,state,preview_packets,ignored_frames";
    return header + "\n";
}

void StatsFormatter::Format(DumpTime end, const FrameFigures& figures, std::string& out,
                            const std::vector<SenderFigures>& senders) const
{
    switch (FFormat) {
    case DumpFormat::Text:
        Text(figures, out);
        // Each sender begins with the line end of the line before it; the last line gets its own
        // after the switch.
        for (const SenderFigures& s : senders) {
            out += '\n';
            SenderText(s, out);
        }
        break;
    case DumpFormat::Csv:
        Csv(end, figures, out);
        // Seven commas for the seven sender columns, so that the interval's line has as many cells
        // as the header. They depend on FSenders, not on the list, and are there in a second
        // without senders too.
        if (FSenders)
            out += ",,,,,,,";
        for (const SenderFigures& s : senders) {
            out += '\n';
            SenderCsv(end, s, out);
        }
        break;
    case DumpFormat::Json:
        Json(end, figures, out);
        // With FSenders set and an empty list the object still gets "sources":[].
        if (FSenders)
            SendersJson(senders, out);
        break;
    }
    out += '\n';
}
