// The senders of one universe as a receiver keeps them, sACN and Art-Net
// alike: each sender's sequence and loss, its latest levels, its figures,
// and the highest-takes-precedence merge of the live ones. The table holds
// a bounded number of senders, so a flood of forged senders cannot grow it.
#pragma once

#include "net/SacnPacket.h"
#include "net/SourceFigures.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace net {

// A sender that sent nothing for this long is lost. sACN's rule; Art-Net
// receivers take the same.
constexpr std::chrono::microseconds SourceLossTimeout{2'500'000};

// Whether a packet of sequence number `next` is taken after one of `last`:
// not when (next - last), as a signed 8-bit difference, is in (-20, 0]: a
// repeated or late packet. Further back than that is a sender that started
// again.
bool SequenceAccepted(std::uint8_t last, std::uint8_t next);

// A sender whose levels are in a merged frame, as a frame names it.
struct MergedSender {
    std::string id; // the CID as text, or the address and physical port
    std::string name; // sACN's source name; empty for Art-Net
    bool operator==(const MergedSender&) const = default;
};

// The levels a universe shows: the merge of the live senders that take part.
struct MergedFrame {
    std::vector<std::uint8_t> slots;
    std::vector<MergedSender> sources; // the senders merged, in the table's order
    std::optional<std::uint8_t> priority; // sACN: the priority that won
};

// One sender as the receiver keeps it.
struct ReceivedSource {
    using Time = std::chrono::microseconds;

    // What finds it: sACN's CID, or Art-Net's address and physical port.
    Cid cid{};
    std::uint8_t physical = 0;
    SourceFigures figures; // its address, name, priority and counts
    // None when the next packet starts it: new, lost or terminated.
    std::optional<std::uint8_t> lastSequence;
    Time lastPacket{0};
    // Its latest levels; none until a frame of levels since it (re)started.
    std::optional<std::vector<std::uint8_t>> levels;
    FrameRate rate;

    bool Live() const { return figures.state == SourceState::Live; }
    bool HasLevels() const { return Live() && levels.has_value(); }
    // The packet passes the sequence rule (a starting source takes any).
    bool TakesSequence(std::uint8_t sequence) const;
    // A packet that passed the sequence rule came at `time`: the source is
    // live and its sequence and loss timer go on from it.
    void Heard(Time time, std::uint8_t sequence, std::string_view address);
    // The source ends: lost or terminated; its levels leave the merge.
    void End(SourceState state);
    // A frame of levels taken.
    void TakeLevels(Time time, std::span<const std::uint8_t> slots);
    // A packet of another start code than 0.
    void CountStartCode(std::uint8_t startCode) { ++figures.startCodes[startCode]; }
};

class SourceTable {
public:
    using Time = std::chrono::microseconds;

    explicit SourceTable(std::size_t bound) : FBound(bound) {}

    // The first source that `matches`, or none.
    template <typename Match>
    ReceivedSource* Find(Match matches)
    {
        for (ReceivedSource& source : FSources)
            if (matches(source))
                return &source;
        return nullptr;
    }
    // A new source named `id`, in the place of the ended source silent the
    // longest when the table is full; none, and counted, when every source
    // held is live.
    ReceivedSource* Add(std::string id);
    // Sources silent for SourceLossTimeout at `now` are lost.
    void LoseSilent(Time now);

    // The highest-takes-precedence merge of the live sources with levels for
    // which `takesPart` holds: each slot the highest of their values, as
    // many slots as the longest of them.
    template <typename TakesPart>
    MergedFrame Merge(TakesPart takesPart) const
    {
        MergedFrame frame;
        for (const ReceivedSource& source : FSources)
            if (source.HasLevels() && takesPart(source))
                MergeInto(frame, source);
        return frame;
    }
    // Live sources with levels.
    std::size_t Merging() const;
    const std::vector<ReceivedSource>& Sources() const { return FSources; }
    std::vector<SourceFigures> Figures(Time now) const;
    // New sources refused because the table was full of live ones.
    std::uint64_t Refused() const { return FRefused; }

private:
    static void MergeInto(MergedFrame& frame, const ReceivedSource& source);

    std::size_t FBound;
    std::vector<ReceivedSource> FSources;
    std::uint64_t FRefused = 0;
};

} // namespace net
