// A lumivane-dump recording read back for replay: the text, csv or json lines
// it wrote, one per packet, as frames with their times and receive status. Lines
// that name only some channels (--changes, --channels) keep the other
// channels' values from the frame before, so a replay carries the full frame;
// channels never named are 0. Recordings made before the dump wrote the
// receive status read as frames received without error.
#pragma once

#include <chrono>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

struct RecordedFrame {
    std::chrono::microseconds time{0}; // since the recording began
    std::uint8_t status = 0; // the interface's receive status, 0 for no error
    // The packet held the receive status alone: no start code, no slots.
    bool statusOnly = false;
    std::uint8_t startCode = 0;
    std::vector<std::uint8_t> slots;
};

// The frames of a recording, text, csv or json (told by its first line, after
// a UTF-8 byte-order mark if there is one). False with `error` naming the line
// when a line is not a frame line; empty lines and lines that start with '#'
// (the text format's lines naming the senders) are skipped. Times that run
// backwards are taken as the time before.
bool ReadRecording(std::istream& in, std::vector<RecordedFrame>& frames, std::string& error);
