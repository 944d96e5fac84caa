#include "tools/dump/SenderText.h"

#include "protocol/FrameFormat.h"

#include <cstdio>

void AppendJsonString(std::string_view text, std::string& out)
{
    out += '"';
    for (const char c : text) {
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
        AppendDecimal(origin.priority, out);
    out += '}';
}

void AddJsonMember(std::string& line, std::string_view member)
{
    const auto close = line.rfind('}');
    if (close == std::string::npos)
        return;
    std::string inserted = ",";
    inserted += member;
    line.insert(close, inserted);
}
