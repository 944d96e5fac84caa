/*
 * Writes what is known of network senders into the dump's lines, quoting text where json or csv
 * needs it. AppendJsonOrigin makes one sender's object, JsonSendersMember wraps one or several
 * into a member, and AddJsonMember puts such a member into a finished line. SenderNote alone keeps
 * state between calls: the senders it named last.
 */
#include "tools/dump/SenderText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// A sender's priority, written without a buffer of its own. Kept here: the
// senders' text needs nothing else of the recording's line format.
void AppendPriority(int priority, std::string& out)
{
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, priority).ptr;
    out.append(digits, end);
}

} // namespace

void AppendJsonString(std::string_view text, std::string& out)
{
    out += '"';
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned values, the bytes of UTF-8 text go through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendCsvField(std::string_view text, std::string& out)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AppendJsonOrigin(const FrameOrigin& origin, std::string& out)
{
    out += "{\"name\":";
    AppendJsonString(origin.name, out);
    out += ",\"id\":";
    AppendJsonString(origin.id, out);
    out += ",\"priority\":";
    if (origin.priority < 0)
        out += "null";
    else
        AppendPriority(origin.priority, out);
    out += '}';
}

void AddJsonMember(std::string& line, std::string_view member)
{
    // The last '}' closes the outer object, so the member lands inside it and before the line end.
    // The comma is put in unconditionally, so the object must already have a member.
    const auto close = line.rfind('}');
    if (close == std::string::npos)
        return;
    std::string inserted = ",";
    inserted += member;
    line.insert(close, inserted);
}

std::string JsonSendersMember(std::span<const FrameOrigin> senders)
{
    std::string member;
    if (senders.empty())
        return member;
    if (senders.size() == 1) {
        member = "\"source\":";
        AppendJsonOrigin(senders.front(), member);
        return member;
    }
    member = "\"sources\":[";
    for (std::size_t i = 0; i < senders.size(); ++i) {
        if (i > 0)
            member += ',';
        AppendJsonOrigin(senders[i], member);
    }
    member += ']';
    return member;
}

std::string SenderNote::Line(std::span<const FrameOrigin> senders)
{
    std::string line;
    // The comparison includes the order, so the same senders in another order are named again. A
    // frame without senders leaves FNamed alone: if the same ones return afterwards, no new line
    // is written.
    if (senders.empty() || std::ranges::equal(senders, FNamed))
        return line;
    FNamed.assign(senders.begin(), senders.end());
    line = senders.size() == 1 ? "# source: " : "# sources: ";
    for (std::size_t i = 0; i < senders.size(); ++i) {
        const FrameOrigin& sender = senders[i];
        if (i > 0)
            line += ", ";
        if (sender.name.empty()) {
            line += sender.id;
            continue;
        }
        line += sender.name;
        line += " (";
        line += sender.id;
        line += ')';
    }
    // One priority stands for the whole line, taken from the first sender.
    if (senders.front().priority >= 0) {
        line += ", priority ";
        AppendPriority(senders.front().priority, line);
    }
    line += '\n';
    return line;
}
