#include "net/ArtNetUniverse.h"

#include <string>

namespace net {

namespace {

// "192.168.1.20 port 1": a sender's id, its physical port included, as one
// node sends a Port-Address from each of its inputs.
std::string SenderId(std::string_view address, std::uint8_t physical)
{
    std::string id(address);
    id += " port ";
    id += std::to_string(physical);
    return id;
}

// Sequence 0 is a sender without sequencing: all its packets are taken.
// Otherwise the reorder rule of sACN, a choice of ours: Art-Net asks a
// receiver only to put packets back in order, which a monitor need not.
bool TakesSequence(const ReceivedSource& source, std::uint8_t sequence)
{
    return sequence == 0 || source.lastSequence == 0 || source.TakesSequence(sequence);
}

} // namespace

Receipt ArtNetUniverse::Receive(Time time, const ArtDmxData& packet, std::string_view address)
{
    if (!Admit(packet.portAddress, time))
        return {Verdict::OtherUniverse, std::nullopt};
    // An ArtNzs names no physical port: it counts with port 0 of its sender.
    const std::uint8_t physical = packet.startCode == 0 ? packet.physical : 0;
    ReceivedSource* source =
        FSources.Find([&](const ReceivedSource& s) { return s.physical == physical && s.figures.address == address; });
    if (!source) {
        source = FSources.Add(SenderId(address, physical));
        if (!source)
            return {Verdict::TooManySources, std::nullopt};
        source->physical = physical;
    }
    if (!TakesSequence(*source, packet.sequence)) {
        ++source->figures.sequenceErrors;
        return {Verdict::SequenceError, std::nullopt};
    }
    source->Heard(time, packet.sequence, address);
    if (packet.startCode != 0) {
        source->CountStartCode(packet.startCode);
        return {Verdict::OtherStartCode, std::nullopt};
    }
    if (!source->HasLevels() && FSources.Merging() >= MaxMerged) {
        ++source->figures.ignoredFrames;
        return {Verdict::ThirdSender, std::nullopt};
    }
    source->TakeLevels(time, packet.slots);
    return {Verdict::Levels, Merged()};
}

MergedFrame ArtNetUniverse::Merged() const
{
    return FSources.Merge([](const ReceivedSource&) { return true; });
}

} // namespace net
