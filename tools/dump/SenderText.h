// How lumivane-dump writes what a network sender says of itself (its name,
// its CID or address, its priority) into json and csv lines. The name comes
// from the network: json and csv quote it, so no name can break a line.
#pragma once

#include "source/FrameSource.h"

#include <string>
#include <string_view>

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
