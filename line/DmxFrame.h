// The line's own frame: what every source hands on (the USB interface's
// line, an sACN or Art-Net universe, a replay through the emulated interface)
// and every consumer takes (the dump's lines, the bridge, the analyzer's
// models, the recorder). One type on one route, so a frame read anywhere is
// the same thing everywhere.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

// A sender whose levels a frame carries, where the source can tell (one on
// the network: its name, its CID or address, its priority). Names come
// from the network already made safe to show.
struct FrameOrigin {
    std::string name;
    std::string id;
    int priority = -1; // none
    bool operator==(const FrameOrigin&) const = default;
};

// A received frame: when the read that brought it happened, its receive
// status (0 = fine; bits for overrun and framing errors), its start code and
// 0 to 512 slots. A frame of the status alone reports a receive error with
// nothing behind it: no start code, no slots. `senders` are those whose
// levels it holds: one, or all a network universe merged slot by slot; none
// where the source names no sender (the USB line). The spans stay valid only
// while the sink is called.
struct DmxFrame {
    std::chrono::microseconds time{0}; // the monotonic clock (MonotonicNow)
    std::uint8_t status = 0;
    std::optional<std::uint8_t> startCode;
    std::span<const std::uint8_t> slots;
    std::span<const FrameOrigin> senders;
};

// Whether a frame carries levels to show and send on: start code 0 and a
// clean receive status. A frame received with an error is not taken: a slot
// may have been lost or misread.
inline bool CarriesLevels(const DmxFrame& frame)
{
    return frame.status == 0 && frame.startCode == 0;
}

// Where a source hands each frame, in the order they came.
using FrameSink = std::function<void(const DmxFrame& frame)>;
