// How lumivane-dump writes what a network sender says of itself (its name,
// its CID or address, its priority) into json and csv lines. The name comes
// from the network: json and csv quote it, so no name can break a line.
#pragma once

#include "source/FrameSource.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// "text" with the quote, the backslash and control characters escaped.
void AppendJsonString(std::string_view text, std::string& out);
// The field as it is, or in double quotes (inner quotes doubled) when it
// holds a comma, a quote or a line end.
void AppendCsvField(std::string_view text, std::string& out);
// {"name":"...","id":"...","priority":100}; priority null when the sender
// has none.
void AppendJsonOrigin(const FrameOrigin& origin, std::string& out);
// Adds `member` ("\"key\":value") as the last member of the json object
// that `line` holds (one object, then its line end).
void AddJsonMember(std::string& line, std::string_view member);

// The member of a json frame line that names the senders whose levels it
// holds: "source":{...} for one, "sources":[{...},...] for several merged
// slot by slot; empty for none.
std::string JsonSendersMember(std::span<const FrameOrigin> senders);

// The text format's line that names the senders of the frame lines after
// it, written before the first frame and again whenever they change:
//   # source: Desk A (6f1c0a3e-...), priority 150
//   # sources: Desk A (6f1c...), Desk B (7a2d...), priority 100
//   # source: 192.168.1.20 port 1
// Readers of recordings skip lines that start with '#'.
class SenderNote {
public:
    // The line, with its line end, when `senders` are not those named last;
    // empty otherwise and for a frame without senders.
    std::string Line(std::span<const FrameOrigin> senders);

private:
    std::vector<FrameOrigin> FNamed;
};
