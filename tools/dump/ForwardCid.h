// The CID lumivane-dump sends its sACN with: one per machine, kept in the
// dump's own settings file (section Network, key Cid), so that receivers see
// the same source after a restart. Made and written the first time; a kept
// text that is not a CID, or the nil CID, is replaced.
#pragma once

#include "net/SacnPacket.h"

#include <functional>
#include <string>

inline const char* const NetworkSection = "Network";
inline const char* const CidKey = "Cid";

// The CID kept in `settingsFile`, or a new one written there. `say` gets a
// replaced text and a file that cannot be written (this run then sends with
// the new CID all the same).
net::Cid KeptCid(const std::string& settingsFile, const std::function<void(const std::string&)>& say);
