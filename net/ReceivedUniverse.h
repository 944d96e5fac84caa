// What a receiver keeps of one universe, sACN's and Art-Net's alike: the
// number it listens for, its senders (a SourceTable bounded to MaxSources),
// the packets of other universes it refused, and the figures these give.
// SacnUniverse and ArtNetUniverse derive from it and add only their own
// rules: how a packet finds its sender, what it does to it, which senders the
// merge takes. Time is passed in, never read.
#pragma once

#include "net/SourceFigures.h"
#include "net/SourceTable.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace net {

// What a universe made of a packet.
enum class Verdict {
    Levels, // a frame of levels taken: the merged frame comes with it
    OtherUniverse, // refused and counted
    SequenceError, // late or repeated: dropped, counted
    TooManySources, // a new sender while the universe holds its bound of live ones: counted
    Terminated, // sACN: the source ended; its data ignored
    Preview, // sACN: counted, not shown
    ThirdSender, // Art-Net: levels of a sender beyond the two merged: counted, ignored
    OtherStartCode, // counted by start code (sACN's 0xDD priorities, an ArtNzs)
};

struct Receipt {
    Verdict verdict;
    std::optional<MergedFrame> frame; // with Levels only
};

class ReceivedUniverse {
public:
    using Time = std::chrono::microseconds;
    // Senders held per universe, live or ended: far more than a lighting
    // network sends to one universe; where only some are merged (Art-Net's
    // two), the rest are counted, and a monitor lists them all.
    static constexpr std::size_t MaxSources = 64;

    // Senders silent for the loss timeout at `now` are lost.
    void Check(Time now) { FSources.LoseSilent(now); }
    // Every sender held, lost and ended ones included, in the order they came.
    std::vector<SourceFigures> Sources(Time now) const { return FSources.Figures(now); }
    // Packets of other universes refused.
    std::uint64_t OtherUniverse() const { return FOtherUniverse; }
    // Packets of new senders refused because MaxSources live ones were held.
    std::uint64_t RefusedSources() const { return FSources.Refused(); }

protected:
    explicit ReceivedUniverse(std::uint16_t number) : FNumber(number) {}

    // The first step of every packet, of universe `number`, that came at
    // `time`: a packet of another universe is refused and counted (false);
    // for one of this universe, senders silent for the loss timeout are lost
    // before it is taken.
    bool Admit(std::uint16_t number, Time time)
    {
        if (number != FNumber) {
            ++FOtherUniverse;
            return false;
        }
        FSources.LoseSilent(time);
        return true;
    }
    std::uint16_t Number() const { return FNumber; }

    SourceTable FSources{MaxSources};

private:
    std::uint16_t FNumber;
    std::uint64_t FOtherUniverse = 0;
};

} // namespace net
