// The figures lumivane-dump keeps: over the whole run for the summary, and
// over the current second for --stats; and the line status, which says when
// frames stop coming and when they come back.
#pragma once

#include "line/LineWatch.h"
#include "line/TimeText.h"
#include "source/FrameSource.h"

#include <bitset>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

using DumpTime = std::chrono::microseconds; // since the dump started

struct FrameFigures {
    std::uint64_t frames = 0; // every received-DMX packet, the status alone too
    std::uint64_t receiveErrors = 0; // packets with a non-zero receive status
    std::size_t minSlots = 0;
    std::size_t maxSlots = 0;
    std::bitset<256> startCodes;
    DumpTime longestGap{0};
};

class DumpStats {
public:
    // A frame came at `time` (counted from the dump's start).
    void Frame(DumpTime time, const DmxFrame& frame);

    const FrameFigures& Total() const { return FTotal; }
    // The figures of the second, or of the part of one, that ends at `end`;
    // starts the next. The gap still open at `end` counts: a second without
    // frames has a gap of at least the whole second.
    FrameFigures TakeSecond(DumpTime end);
    // The summary at the end of a run that lasted `elapsed`.
    std::string Summary(DumpTime elapsed) const;

private:
    // The time since the last frame, or since the start of the run.
    DumpTime GapUntil(DumpTime time) const { return time - FLastFrame.value_or(DumpTime{0}); }
    // Frames a second over the run; none for a run shorter than a second,
    // whose frames' times (those of the reads that brought them) say too
    // little of the rate.
    std::optional<double> Rate(DumpTime elapsed) const;

    FrameFigures FTotal;
    FrameFigures FSecond;
    std::optional<DumpTime> FLastFrame;
};

// The senders' figures of each second for --stats. A source counts since
// reading began; a second's frames, sequence errors, preview packets and
// ignored frames are what was added since the second before.
class SenderSeconds {
public:
    // The second's figures of each sender in `totals`, in their order.
    std::vector<SenderFigures> Take(const std::vector<SenderFigures>& totals);

private:
    struct Counts {
        std::uint64_t frames = 0;
        std::uint64_t sequenceErrors = 0;
        std::uint64_t previewPackets = 0;
        std::uint64_t ignoredFrames = 0;
    };
    std::map<std::string, Counts> FBefore; // by the sender's id
};

// Each sender's line of the summary, its counts over the whole run:
// "sender Desk A (6f1c...), priority 100: 4400 frames, 0 sequence errors,
// 12 preview packets, live"; preview packets and ignored frames only where
// there were any.
std::vector<std::string> SenderSummaries(const std::vector<SenderFigures>& senders);

// "refused 4 datagrams: 3 too short, 1 another universe"; empty when none.
std::string RefusedSummary(const std::vector<RefusedCount>& refused);
