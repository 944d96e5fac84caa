// One sACN universe as a receiver sees it: its sources (by CID), each under
// the receiver's rules (sequence, loss after 2.5 s, stream terminated,
// preview data and other start codes counted), and the merge of their
// levels: the highest priority wins, and among the sources of that priority
// each slot takes the highest value. Time is passed in, never read.
#pragma once

#include "net/Cid.h"
#include "net/ReceivedUniverse.h"
#include "net/SacnPacket.h"
#include "net/SourceTable.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace net {

// The receiver's figures and Check() are those of every ReceivedUniverse.
class SacnUniverse : public ReceivedUniverse {
public:
    explicit SacnUniverse(std::uint16_t universe) : ReceivedUniverse(universe) {}

    // A packet that came at `time` from `address`. Sources silent for the
    // loss timeout are lost first.
    Receipt Receive(Time time, const SacnData& packet, std::string_view address);

    // The merge of the live sources as it stands.
    MergedFrame Merged() const;
    std::uint16_t Universe() const { return Number(); }
};

} // namespace net
