#include "net/SacnUniverse.h"

#include <algorithm>

namespace net {

Receipt SacnUniverse::Receive(Time time, const SacnData& packet, std::string_view address)
{
    if (!Admit(packet.universe, time))
        return {Verdict::OtherUniverse, std::nullopt};
    ReceivedSource* source = FSources.Find([&](const ReceivedSource& s) { return s.cid == packet.cid; });
    // A source ends at once on "stream terminated", whatever its sequence;
    // its further terminated packets, or those of a source never seen, are
    // no new start.
    if (packet.terminated) {
        if (source && source->Live())
            source->End(SourceState::Terminated);
        return {Verdict::Terminated, std::nullopt};
    }
    if (!source) {
        source = FSources.Add(CidText(packet.cid));
        if (!source)
            return {Verdict::TooManySources, std::nullopt};
        source->cid = packet.cid;
    }
    if (!source->TakesSequence(packet.sequence)) {
        ++source->figures.sequenceErrors;
        return {Verdict::SequenceError, std::nullopt};
    }
    source->Heard(time, packet.sequence, address);
    source->figures.name = packet.sourceName;
    if (packet.preview) {
        ++source->figures.previewPackets;
        return {Verdict::Preview, std::nullopt};
    }
    if (packet.startCode != 0) {
        source->CountStartCode(packet.startCode);
        return {Verdict::OtherStartCode, std::nullopt};
    }
    // The priority its levels merge with: that of its latest frame of levels.
    source->figures.priority = packet.priority;
    source->TakeLevels(time, packet.slots);
    return {Verdict::Levels, Merged()};
}

MergedFrame SacnUniverse::Merged() const
{
    std::optional<std::uint8_t> highest;
    for (const ReceivedSource& source : FSources.Sources())
        if (source.HasLevels())
            highest = std::max(highest.value_or(0), *source.figures.priority);
    MergedFrame frame = FSources.Merge([&](const ReceivedSource& s) { return s.figures.priority == highest; });
    frame.priority = highest;
    return frame;
}

} // namespace net
