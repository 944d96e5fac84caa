// Where the frames lumivane-dump and the analyzer show come from: the USB
// line read through the frame parser, or (later) a universe on the network.
// A source hands every packet it reads to a sink, in the order they came,
// each with the monotonic time of the read that brought it.
#pragma once

#include "protocol/FrameParser.h"

#include <chrono>
#include <functional>
#include <string>

// Who sent a frame, where the source can tell (a sender on the network: its
// name, its CID or address, its priority). The USB line has none.
struct FrameOrigin {
    std::string name;
    std::string id;
    int priority = -1; // none
};

// `time` is on the monotonic clock (MonotonicNow); `origin` may be null.
using FrameSink = std::function<void(std::chrono::microseconds time, const ReceivedDmx& packet, const FrameOrigin* origin)>;

class FrameSource {
public:
    virtual ~FrameSource() = default;

    enum class StartResult {
        Started,
        CannotOpen, // `error` says why
        Lost, // opened, but the request for frames failed: the source is gone
    };
    // Opens the source and asks it for its frames.
    virtual StartResult Start(std::string& error) = 0;
    // Waits up to a tenth of a second for data and hands each packet it
    // brought to `sink`. False when the source is lost; it then delivers
    // nothing more.
    virtual bool Read(const FrameSink& sink) = 0;
    // Ends reading: a source that was not lost is left as it was found (the
    // USB interface back to output only), and closed. Does nothing when not
    // started.
    virtual void Stop() = 0;

    // For messages: what was read, e.g. the interface's serial number and port.
    virtual const std::string& Name() const = 0;
    // The message when the source is lost.
    virtual std::string LostText() const = 0;
};
