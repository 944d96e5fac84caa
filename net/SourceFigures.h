// What a receiver tells of each sender of a universe, for the dump's
// `--stats` and the analyzer's source list: who it is, how much it sends,
// and what of it was dropped. sACN and Art-Net sources give the same struct.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace net {

enum class SourceState {
    Live,
    Lost, // nothing came from it for the loss timeout
    Terminated, // it said "stream terminated"
};

struct SourceFigures {
    std::string id; // what names the source in a merged frame: its CID, or its address and port
    std::string name; // sACN's source name; empty for Art-Net
    std::string address; // the sender's address of its latest packet
    std::optional<std::uint8_t> priority; // sACN: that of its latest frame of levels
    SourceState state = SourceState::Live;
    std::size_t framesPerSecond = 0; // frames of levels in the last second
    std::uint64_t frames = 0; // frames of levels taken since it was first seen
    std::uint64_t sequenceErrors = 0; // packets dropped as late or repeated
    std::uint64_t previewPackets = 0; // sACN: packets marked as preview data, counted, not merged
    std::uint64_t ignoredFrames = 0; // Art-Net: frames not merged while two other senders are
    std::map<std::uint8_t, std::uint64_t> startCodes; // packets of each non-zero start code
};

// Frames in the last second, to 10 ms: a count for each of the last hundred
// 10-ms slices, so memory stays the same whatever rate a sender floods with.
class FrameRate {
public:
    using Time = std::chrono::microseconds;

    // A frame at `time`; times come in order.
    void Add(Time time);
    // Frames of the hundred slices that end with the one holding `now`.
    std::size_t LastSecond(Time now) const;

private:
    static constexpr Time Slice{10'000};
    static constexpr std::size_t Slices = 100;
    struct Count {
        std::int64_t slice = -1; // which 10-ms slice since time 0 the count is of
        std::uint32_t frames = 0;
    };
    std::array<Count, Slices> FCounts{};
};

} // namespace net
