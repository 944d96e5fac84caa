// When a replay sends each frame of a recording. It keeps the recorded gaps,
// but never sends faster than a DMX line carries the frames: a frame comes at
// the earliest one line time after the frame before, and every frame after a
// stretched gap comes that much later too (no burst to catch up).
#pragma once

#include "recording/Recording.h"

#include <chrono>
#include <vector>

struct ReplaySchedule {
    // Each frame's time after the first one's; empty for no frames.
    std::vector<std::chrono::microseconds> offsets;
    // One pass of a looping replay: the last frame's offset and one average
    // gap, or the first frame's line time when that is longer.
    std::chrono::microseconds period{0};
};

// How long `frame` takes on a DMX line (line/LineTime.h): its start code and
// slots, or no byte for a packet that held the receive status alone.
std::chrono::microseconds LineTime(const RecordedFrame& frame);

ReplaySchedule ScheduleReplay(const std::vector<RecordedFrame>& recording);
