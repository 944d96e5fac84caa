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

// What became of a packet.
enum class ArtNetVerdict {
    Levels, // an ArtDmx taken: the merged frame comes with it
    OtherUniverse, // refused and counted
    SequenceError, // late or repeated: dropped, counted
    TooManySources, // a new sender while the Port-Address holds its bound of live ones: counted
    ThirdSender, // levels of a sender beyond the two merged: counted, ignored
    OtherStartCode, // an ArtNzs: counted by its start code
};

struct ArtNetReceipt {
    ArtNetVerdict verdict;
    std::optional<MergedFrame> frame; // with Levels only
};

// The receiver's figures and Check() are those of every ReceivedUniverse.
class ArtNetUniverse : public ReceivedUniverse {
public:
    // Art-Net merges two senders of one Port-Address.
    static constexpr std::size_t MaxMerged = 2;

    explicit ArtNetUniverse(std::uint16_t portAddress) : ReceivedUniverse(portAddress) {}

    // An ArtDmx or ArtNzs that came at `time` from `address`. Senders silent
    // for the loss timeout are lost first: 2.5 s as in sACN, a choice of
    // ours, as Art-Net sets no timeout for a receiver's merge.
    ArtNetReceipt Receive(Time time, const ArtDmxData& packet, std::string_view address);

    // The merge of the live senders as it stands.
    MergedFrame Merged() const;
    std::uint16_t PortAddress() const { return Number(); }
};

} // namespace net
