// What a frame of another start code than levels holds, for a monitor:
//
//   0x17  text packet: the page number, the characters per line, then the
//         text (ASCII, ending at the first NUL or with the frame)
//   0x55  test packet: 512 slots, each 0x55; read as intact, or with the
//         slots that differ
//   0xDD  per-slot priority: one priority (0-200) per slot of the universe
//   0xCF  system information: named, its bytes shown as they are
//
// and the name of every start code known (RDM's 0xCC is read in rdm/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace startcodes {

enum : std::uint8_t {
    Levels = 0x00,
    Text = 0x17,
    Test = 0x55,
    Utf8Text = 0x90,
    ManufacturerId = 0x91,
    Rdm = 0xCC,
    SystemInformation = 0xCF,
    SlotPriority = 0xDD,
};

// "text", "test", "RDM", "per-slot priority", ...; empty for a start code
// not known here.
std::string StartCodeName(std::uint8_t startCode);

struct TextPacket {
    std::uint8_t page = 0;
    std::uint8_t charactersPerLine = 0;
    std::string text; // made safe to show
};
// A text packet's slots; false when there are fewer than the page and the
// line length.
bool ReadTextPacket(std::span<const std::uint8_t> slots, TextPacket& packet);

inline constexpr std::size_t TestPacketSlots = 512;
inline constexpr std::uint8_t TestPacketValue = 0x55;

struct TestPacket {
    std::size_t slots = 0; // as the frame had them
    // The slots (counted from 1) that are not 0x55, at most MaxListed of them.
    std::vector<std::size_t> differing;
    std::size_t differingCount = 0; // all of them
    static constexpr std::size_t MaxListed = 16;

    // 512 slots, every one 0x55.
    bool Intact() const { return slots == TestPacketSlots && differingCount == 0; }
};
TestPacket ReadTestPacket(std::span<const std::uint8_t> slots);

} // namespace startcodes
