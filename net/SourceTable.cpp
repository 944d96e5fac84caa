/*
 * Keeps each sender's sequence, levels and counts, and merges the levels of the live ones. Heard
 * revives a source and restarts its loss timer; End drops its levels and its sequence, so it
 * leaves the merge and may return with any number.
 */
#include "net/SourceTable.h"

#include <algorithm>

namespace net {

bool SequenceAccepted(std::uint8_t last, std::uint8_t next)
{
    // The 8-bit wrap is intended: 250 then 5 gives 11 and is taken, 10 then 5 gives -5 and is
    // refused, 100 then 80 gives -20 and is taken as a restart.
    const auto difference = static_cast<std::int8_t>(static_cast<std::uint8_t>(next - last));
    return difference > 0 || difference <= -20;
}

bool ReceivedSource::TakesSequence(std::uint8_t sequence) const
{
    return !lastSequence || SequenceAccepted(*lastSequence, sequence);
}

void ReceivedSource::Heard(Time time, std::uint8_t sequence, std::string_view address)
{
    figures.state = SourceState::Live;
    figures.address = address;
    lastSequence = sequence;
    lastPacket = time;
}

void ReceivedSource::End(SourceState state)
{
    figures.state = state;
    lastSequence.reset();
    levels.reset();
}

void ReceivedSource::TakeLevels(Time time, std::span<const std::uint8_t> slots)
{
    if (!levels)
        levels.emplace();
    // Replaces the whole frame, so a shorter one leaves no old slots behind.
    levels->assign(slots.begin(), slots.end());
    ++figures.frames;
    rate.Add(time);
}

// The pointer returned lasts only until a later Add, which may move the sources as the vector
// grows or give the place to another sender.
ReceivedSource* SourceTable::Add(std::string id)
{
    ReceivedSource* place = nullptr;
    if (FSources.size() < FBound) {
        place = &FSources.emplace_back();
    } else {
        // Only ended sources can be replaced, the one with the oldest packet first; a live one is
        // never pushed out.
        for (ReceivedSource& source : FSources)
            if (!source.Live() && (!place || source.lastPacket < place->lastPacket))
                place = &source;
        if (!place) {
            ++FRefused;
            return nullptr;
        }
        *place = ReceivedSource{};
    }
    place->figures.id = std::move(id);
    return place;
}

void SourceTable::LoseSilent(Time now)
{
    // Silence of exactly the timeout already counts as lost.
    for (ReceivedSource& source : FSources)
        if (source.Live() && now - source.lastPacket >= SourceLossTimeout)
            source.End(SourceState::Lost);
}

std::size_t SourceTable::Merging() const
{
    return static_cast<std::size_t>(
        std::count_if(FSources.begin(), FSources.end(), [](const ReceivedSource& s) { return s.HasLevels(); }));
}

std::vector<SourceFigures> SourceTable::Figures(Time now) const
{
    std::vector<SourceFigures> figures;
    figures.reserve(FSources.size());
    for (const ReceivedSource& source : FSources) {
        figures.push_back(source.figures);
        figures.back().framesPerSecond = source.rate.LastSecond(now);
    }
    return figures;
}

// The source must have levels, since they are dereferenced unchecked; Merge tests HasLevels first.
void SourceTable::MergeInto(MergedFrame& frame, const ReceivedSource& source)
{
    const std::vector<std::uint8_t>& levels = *source.levels;
    frame.sources.push_back({source.figures.id, source.figures.name});
    // The first sender's levels are copied whole, so the maximum is needed only from the second
    // on.
    if (frame.sources.size() == 1) {
        frame.slots = levels;
        return;
    }
    // Must precede taking the data pointer, since growing may move the slots. New slots start at
    // 0, which any level matches or beats.
    if (frame.slots.size() < levels.size())
        frame.slots.resize(levels.size(), 0);
    // Through plain pointers: a store of a byte through the vector could
    // change the vector itself, as far as the compiler knows, and would
    // make it fetch its data again for every slot.
    std::uint8_t* out = frame.slots.data();
    const std::uint8_t* in = levels.data();
    for (std::size_t i = 0, n = levels.size(); i < n; ++i)
        out[i] = std::max(out[i], in[i]);
}

} // namespace net
