// One Art-Net Port-Address as a receiver sees it: its senders (by address
// and physical port), each with its sequence, loss and start codes, and the
// merge of their levels: at most two senders, each slot the highest of
// their values (Art-Net's default merge). Time is passed in, never read.
#pragma once

#include "net/ArtNetPacket.h"
#include "net/ReceivedUniverse.h"
#include "net/SourceTable.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace net {

// The receiver's figures and Check() are those of every ReceivedUniverse.
class ArtNetUniverse : public ReceivedUniverse {
public:
    // Art-Net merges two senders of one Port-Address.
    static constexpr std::size_t MaxMerged = 2;

    explicit ArtNetUniverse(std::uint16_t portAddress) : ReceivedUniverse(portAddress) {}

    // An ArtDmx or ArtNzs that came at `time` from `address`. Senders silent
    // for the loss timeout are lost first: 2.5 s as in sACN, a choice of
    // ours, as Art-Net sets no timeout for a receiver's merge.
    Receipt Receive(Time time, const ArtDmxData& packet, std::string_view address);

    // The merge of the live senders as it stands.
    MergedFrame Merged() const;
    std::uint16_t PortAddress() const { return Number(); }
};

} // namespace net
