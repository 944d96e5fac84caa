/*
 * Names the known start codes and reads the slots of text and test packets, keeping nothing
 * between calls.
 */
#include "startcodes/StartCodes.h"

#include "text/PrintableText.h"

#include <algorithm>
#include <string_view>

namespace startcodes {

std::string StartCodeName(std::uint8_t startCode)
{
    switch (startCode) {
    case Levels:
        return "levels";
    case Text:
        return "text";
    case Test:
        return "test";
    case Utf8Text:
        return "UTF-8 text";
    case ManufacturerId:
        return "manufacturer ID";
    case Rdm:
        return "RDM";
    case SystemInformation:
        return "system information";
    case SlotPriority:
        return "per-slot priority";
    }
    // An unknown code gives an empty name.
    return {};
}

bool ReadTextPacket(std::span<const std::uint8_t> slots, TextPacket& packet)
{
    // The page and line length take two slots; with fewer, `packet` is left untouched.
    if (slots.size() < 2)
        return false;
    packet.page = slots[0];
    packet.charactersPerLine = slots[1];
    const auto text = slots.subspan(2);
    // Text runs to the first zero, or to the last slot without one: 1, 40, 'H', 'i', 0, 'x' gives
    // page 1 and "Hi".
    const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
    packet.text = PrintableText(
        std::string_view(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(end - text.begin())));
    return true;
}

TestPacket ReadTestPacket(std::span<const std::uint8_t> slots)
{
    TestPacket packet;
    packet.slots = slots.size();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] == TestPacketValue)
            continue;
        ++packet.differingCount;
        // The list stops at MaxListed while the count goes on. Positions count from 1, so a
        // difference in slots[4] is listed as 5.
        if (packet.differing.size() < TestPacket::MaxListed)
            packet.differing.push_back(i + 1);
    }
    return packet;
}

} // namespace startcodes
