// One sACN universe as a receiver sees it: its sources (by CID), each under
// the receiver's rules (sequence, loss after 2.5 s, stream terminated,
// preview data and other start codes counted), and the merge of their
// levels: the highest priority wins, and among the sources of that priority
// each slot takes the highest value. Time is passed in, never read.
#pragma once

#include "net/Cid.h"
#include "net/SacnPacket.h"
#include "net/SourceFigures.h"
#include "net/SourceTable.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

// What became of a packet.
enum class SacnVerdict {
    Levels, // a frame of levels taken: the merged frame comes with it
    OtherUniverse, // refused and counted
    SequenceError, // late or repeated: dropped, counted
    TooManySources, // a new source while the universe holds its bound of live ones: counted
    Terminated, // the source ended; its data ignored
    Preview, // counted, not shown
    OtherStartCode, // counted by start code (0xDD's priorities among them)
};

struct SacnReceipt {
    SacnVerdict verdict;
    std::optional<MergedFrame> frame; // with Levels only
};

class SacnUniverse {
public:
    using Time = std::chrono::microseconds;
    // Sources held per universe, live or ended; far more than a lighting
    // network sends to one universe.
    static constexpr std::size_t MaxSources = 64;

    explicit SacnUniverse(std::uint16_t universe) : FUniverse(universe) {}

    // A packet that came at `time` from `address`. Sources silent for the
    // loss timeout are lost first.
    SacnReceipt Receive(Time time, const SacnData& packet, std::string_view address);
    // Sources silent for the loss timeout at `now` are lost.
    void Check(Time now) { FSources.LoseSilent(now); }

    // The merge of the live sources as it stands.
    MergedFrame Merged() const;
    // Every source held, lost and terminated ones included, in the order
    // they came.
    std::vector<SourceFigures> Sources(Time now) const { return FSources.Figures(now); }
    std::uint16_t Universe() const { return FUniverse; }
    // Packets of other universes refused.
    std::uint64_t OtherUniverse() const { return FOtherUniverse; }
    // Packets of new sources refused because MaxSources live ones were held.
    std::uint64_t RefusedSources() const { return FSources.Refused(); }

private:
    std::uint16_t FUniverse;
    SourceTable FSources{MaxSources};
    std::uint64_t FOtherUniverse = 0;
};

} // namespace net
