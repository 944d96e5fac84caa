// Takes the interface's messages out of the byte stream it sends, in any
// pieces the reads bring them: 7E, label, data length (16-bit little-endian),
// data, E7. Bytes outside a message are skipped; a start byte whose message
// turns out broken (too long for its label, or no end byte where the length
// says) is skipped alone, so a message beginning inside the broken one is
// still found.
#pragma once

#include "line/DmxFrame.h"
#include "protocol/WidgetMessage.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Receive status, start code and 512 slots: the longest received-DMX packet.
constexpr std::size_t MaxReceivedDmxData = 514;
// Any other message: a parameters reply with its user data, or a request with
// a whole DMX frame to send (start code and 512 slots), stays below this.
constexpr std::size_t MaxOtherData = 600;

// The longest data a message with this label may carry; a longer length
// marks its start byte as noise.
using DataLimit = std::size_t (*)(std::uint8_t label);
// What the interface sends: received-DMX packets, the parameters reply.
std::size_t MaxReplyData(std::uint8_t label);
// What the host sends: requests of any label.
std::size_t MaxRequestData(std::uint8_t label);

class FrameParser {
public:
    struct Message {
        std::uint8_t label;
        std::span<const std::uint8_t> data; // valid until the next Feed
        std::span<const std::uint8_t> bytes; // the whole message, start to end byte
    };

    // Reads the interface's replies, or with MaxRequestData the host's requests.
    FrameParser() : FrameParser(MaxReplyData) {}
    explicit FrameParser(DataLimit maxData) : FMaxData(maxData) {}

    // Adds bytes and hands every message now complete to `onMessage`, in order.
    template <typename OnMessage>
    void Feed(std::span<const std::uint8_t> bytes, OnMessage&& onMessage)
    {
        FBuffer.insert(FBuffer.end(), bytes.begin(), bytes.end());
        while (const auto message = Next())
            onMessage(*message);
        Compact();
    }

    // Bytes skipped as noise or as the start of a broken message so far.
    std::uint64_t SkippedBytes() const { return FSkipped; }
    // Bytes held as the beginning of a message not yet complete.
    std::size_t Pending() const { return FBuffer.size() - FStart; }

private:
    std::optional<Message> Next();
    void Compact();

    DataLimit FMaxData;
    std::vector<std::uint8_t> FBuffer;
    std::size_t FStart = 0; // first byte not yet taken
    std::uint64_t FSkipped = 0;
};

// A received-DMX packet's data as the line's frame: receive status, the DMX
// start code and 0 to 512 slots (a packet of the status byte alone reports a
// receive error with no frame behind it), read at `time`. Nothing when the
// data is empty: not even a status. The frame's slots point into `data`.
std::optional<DmxFrame> DecodeReceivedDmx(std::span<const std::uint8_t> data, std::chrono::microseconds time = {});
