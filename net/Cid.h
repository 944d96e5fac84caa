// A source's CID as text and a new one: the text is the usual UUID form, so
// the settings file and --stats show it as other tools do.
#pragma once

#include "net/SacnPacket.h"

#include <optional>
#include <string>

namespace net {

// "6f1c0a3e-9b2d-4c5e-8f70-1a2b3c4d5e6f": lower-case hex, 8-4-4-4-12.
std::string CidText(const Cid& cid);
// The CID a text in that form names (either case), or none.
std::optional<Cid> ParseCid(const std::string& text);
// A random CID (a version 4 UUID), for a source that has none stored yet.
Cid NewCid();

} // namespace net
