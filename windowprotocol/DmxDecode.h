// Reading the interface's replies for the views: a reply (the bytes of one
// read) is taken apart by the frame parser; the first received-DMX frame of
// levels gives the snapshot line and the channel labels, the first parameters
// message the opening lines. Plain C++, no Qt, so the decoders can be fuzzed
// on their own.
#pragma once

#include "base/ByteString.h"

#include <cstdint>
#include <optional>
#include <string>

// What a reply brought as DMX levels. A frame is levels only when its
// receive status is 0 (no overrun or framing error) and its start code is 0
// (dimmer levels, not a text or test packet).
struct TReplyDmx {
    enum TKind {
        NoFrame, // no whole received-DMX frame in the reply
        OtherStartCode, // frames, none of them with start code 0
        ReceiveError, // frames of start code 0, but each with a non-zero receive status
        Levels, // a frame of levels
    };
    TKind Kind = NoFrame;
    // OtherStartCode: the first frame's start code; ReceiveError: the first
    // frame of start code 0's receive status.
    std::uint8_t Code = 0;
    ByteString Slots; // Levels: the first frame of levels' slots, 0 to 512
};
TReplyDmx DecodeReplyDmx(const ByteString& reply);

// The snapshot's log line for a reply: "DMX in: " and the hex dump of the
// first `count` slots (fewer when the frame has fewer, none for a count of 0
// or less), or the line that says why there are no levels.
std::string SnapshotLine(const TReplyDmx& dmx, int count);

// Two upper-case hex digits and a space per byte; "_" after every 50th.
std::string HexDump(const ByteString& bytes);

// The first parameters message (label 3) in the reply: firmware low and
// high, break, mark-after-break and rate, its data bytes 0 to 4. A byte the
// message does not hold, or every byte when there is no such message, is
// missing.
struct TParameterBytes {
    std::optional<std::uint8_t> FirmwareLow, FirmwareHigh, BreakTime, MarkTime, Rate;
};
TParameterBytes ParametersFromReply(const ByteString& reply);
