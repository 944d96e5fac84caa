// The pieces every line of a lumivane-dump recording is made of, for the
// readers of its text, csv and json lines: numbers, times, the values the
// recording has given each channel so far, and the frame a line makes.
#pragma once

#include "recording/Recording.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

constexpr int RecordingMaxChannels = 512;

// The values of every channel as the recording has them so far: a line that
// names only some channels keeps the others from the lines before.
using RecordedUniverse = std::array<std::uint8_t, RecordingMaxChannels>;

// The whole of `text` as a number in `base` from `low` to `high`.
bool ToNumber(std::string_view text, int base, long long low, long long high, long long& value);
// "12.345678" -> microseconds; up to six decimals.
bool ToTime(std::string_view text, std::chrono::microseconds& time);
// The parts between the separators; empty ones dropped when `skipEmpty`.
std::vector<std::string_view> Split(std::string_view line, char separator, bool skipEmpty);

// A frame of its receive status, the start code and the first `slots` channels' values.
RecordedFrame MakeFrame(std::chrono::microseconds time, long long status, long long startCode, long long slots,
                        const RecordedUniverse& values);
// A message that carried only the receive status.
RecordedFrame MakeStatusOnly(std::chrono::microseconds time, long long status);
