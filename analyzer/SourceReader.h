// Reads a frame source (the USB line, a network universe) continuously on a
// worker thread, as lumivane-dump does. Every frame goes to a sink on that
// thread, as the source stamped it; each frame of levels also wakes the main
// thread, and a lost source is reported to it with the source's own text.
#pragma once

#include "analyzer/FrameWake.h"
#include "source/FrameSource.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class SourceReader {
public:
    // `sink` is called on the reading thread for every frame, in the order
    // they came.
    SourceReader(FrameWake& wake, FrameSink sink) : FWake(wake), FSink(std::move(sink)) {}
    ~SourceReader() { Stop(); }
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    // Opens the source `device` names as lumivane-dump's -d takes it (a port
    // path, COMn on Windows, a listed serial number, "virtual", empty for the
    // last one listed, or a network universe) and starts reading.
    // On failure `error` says why and nothing runs.
    bool Start(const std::string& device, std::string& error);
    // The same with a source made elsewhere (a test's own).
    bool Start(std::unique_ptr<FrameSource> source, std::string& error);
    // Ends the reading within one read's wait and stops the source (a USB
    // interface goes back to output only unless it was lost). Does nothing
    // when not started.
    void Stop();

    // The source's name (an interface's serial number and description, a
    // universe and where it is heard), for messages.
    const std::string& SourceName() const;
    // The senders the source has heard, as the reading thread last read them
    // (after each read); none for a source without senders (the USB line).
    std::optional<std::vector<SenderFigures>> Senders() const;
    // The source's standing notice (a network port shared with another
    // receiver, which senders may be missing), as of its last read; empty
    // when there is none. Any thread.
    std::string Notice() const;

private:
    void ReadUntilStopped();

    FrameWake& FWake;
    FrameSink FSink;
    std::unique_ptr<FrameSource> FSource;
    std::thread FWorker;
    std::atomic<bool> FStopRequested{false};
    mutable std::mutex FSendersLock;
    std::optional<std::vector<SenderFigures>> FSenders; // under FSendersLock
    mutable std::mutex FNoticeLock;
    std::string FNotice; // the source's, copied by the reading thread
};
