// Where the frames lumivane-dump and the analyzer show come from: the USB
// line read through the frame parser, or a universe on the network.
// A source hands every frame it reads to a sink (line/DmxFrame.h), in the
// order they came, each stamped with the monotonic time of the read that
// brought it.
#pragma once

#include "line/DmxFrame.h"
#include "net/OwnDatagrams.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One sender a network source hears, as --stats lists it: its counts since
// reading began, and whether it has gone.
struct SenderFigures {
    FrameOrigin origin;
    std::uint64_t frames = 0; // frames delivered from it
    std::uint64_t sequenceErrors = 0; // its packets dropped as out of order
    bool lost = false; // nothing came from it for as long as a receiver waits
    bool terminated = false; // it said its stream ended
    std::uint64_t previewPackets = 0; // sACN: its packets marked as preview data, not shown
    std::uint64_t ignoredFrames = 0; // Art-Net: its frames not merged, two others being merged
    std::size_t framesPerSecond = 0; // its frames in the last second
};

// Datagrams a network source refused, by the reason ("too short", ...).
struct RefusedCount {
    std::string reason;
    std::uint64_t count = 0;
};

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
    // The longest a read waits: short enough that a stop request, the line
    // status and a lost source are noticed at once.
    static constexpr std::chrono::milliseconds MaxWait{100};
    // Waits up to `wait` (at most MaxWait; 0 takes only what is there) for
    // data and hands each frame it brought to `sink`. A caller with
    // something due sooner than MaxWait (a frame the bridge holds) waits
    // only until then. False when the source is lost; it then delivers
    // nothing more.
    virtual bool Read(const FrameSink& sink, std::chrono::milliseconds wait) = 0;
    // Ends reading: a source that was not lost is left as it was found (the
    // USB interface back to output only), and closed. Does nothing when not
    // started.
    virtual void Stop() = 0;

    // For messages: what was read, e.g. the interface's serial number and port.
    virtual const std::string& Name() const = 0;
    // The message when the source is lost.
    virtual std::string LostText() const = 0;

    // The senders heard so far, for a source that has senders (a network
    // universe); none for one that has not (the USB line).
    virtual std::optional<std::vector<SenderFigures>> Senders() const { return std::nullopt; }
    // What was refused so far, by reason; empty when nothing was.
    virtual std::vector<RefusedCount> Refused() const { return {}; }
    // Before Start: the datagrams the bridge of this run sends, which a
    // network source leaves out (counted as "own packets") so that it never
    // reads back what it forwarded. A source without a network ignores it.
    virtual void LeaveOut(const net::OwnDatagrams& own) { (void)own; }

    // The lines to tell the reader since the last call, each once: a change
    // in what the source can get (a network port became shared with another
    // receiver, or no longer is). Called on the thread that reads.
    virtual std::vector<std::string> TakeNews() { return {}; }
    // What stands while it lasts, as one line (which senders may be missing
    // on a shared port); empty when nothing does. Called on the thread that
    // reads.
    virtual std::string Notice() const { return {}; }
};
