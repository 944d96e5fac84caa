// How long the bytes of a packet take on a DMX line at 250 kbit/s: the
// shortest break (88 us) and mark after break (8 us), then each byte (the
// start code and the slots) at 11 bits of 4 us. A frame of 512 slots takes
// 22.668 ms; a packet of the receive status alone counts as a break and mark
// with no byte.
#pragma once

#include <chrono>
#include <cstddef>

// `bytes` counts the start code and the slots: 513 for a full frame.
std::chrono::microseconds LineTime(std::size_t bytes);
