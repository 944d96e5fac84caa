// Reading the interface's replies: the received-DMX packet found by its
// marker, channel bytes at fixed distances from it, the hex dump of the
// snapshot line, and the parameters reply's bytes. Plain C++, no Qt, so the
// decoders can be fuzzed on their own.
#pragma once

#include "vcl/ByteString.h"

#include <cstdint>
#include <optional>
#include <string>

// The marker that starts a received-DMX packet in a reply: start byte 7E,
// label 05, and 02 as the length's low byte of a full 512-slot packet.
inline const ByteString DmxPacketMarker("\x7E\x05\x02", 3);

// Position (from 1) of the first occurrence of the marker in the reply; 0 when
// there is none (also for an empty marker or a reply shorter than it).
int FindMarker(const ByteString& reply, const ByteString& marker);

// Channel n (from 1) of the packet at position p: the byte at p + 5 + n;
// nothing when the reply ends before it.
std::optional<std::uint8_t> ChannelByte(const ByteString& reply, int p, int n);

// Up to count channel bytes from channel 1 of the packet at position p, fewer
// when the reply ends first, none for a count of 0 or less.
ByteString SnapshotChannels(const ByteString& reply, int p, int count);

// Two upper-case hex digits and a space per byte; "_" after every 50th.
std::string HexDump(const ByteString& bytes);

// The parameters reply, taken to start at the reply's first byte: firmware
// low and high, break, mark-after-break and rate at offsets 4 to 8. A byte
// the reply does not hold is missing.
struct TParameterBytes {
    std::optional<std::uint8_t> FirmwareLow, FirmwareHigh, BreakTime, MarkTime, Rate;
};
TParameterBytes ParametersFromReply(const ByteString& reply);
