// Reads the interface's line continuously on a worker thread, as
// lumivane-dump does: the receive request once, then every received-DMX
// packet out of the byte stream, whatever its slot count. Each packet goes to
// a sink on that thread; each frame of levels also goes to the main thread's
// hand-over.
#pragma once

#include "analyzer/LatestFrame.h"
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

// Called on the reading thread for every received-DMX packet, in the order
// they came, with the time of the read that brought it since reading began.
using PacketSink = std::function<void(std::chrono::microseconds time, const ReceivedDmx& packet)>;

class LineReader {
public:
    LineReader(LatestFrame& handOver, PacketSink sink) : FHandOver(handOver), FSink(std::move(sink)) {}
    ~LineReader() { Stop(); }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Opens the interface `device` names as lumivane-dump's -d takes it (a
    // port path, COMn on Windows, a listed serial number, "virtual", or empty
    // for the last one listed), sends the receive request and starts reading.
    // On failure `error` says why and nothing runs.
    bool Start(const std::string& device, std::string& error);
    // The same with a source made elsewhere (a test's own).
    bool Start(std::unique_ptr<FrameSource> source, std::string& error);
    // Ends the reading within one read timeout, switches the interface back
    // to output only (unless it was lost) and closes it. Does nothing when
    // not started.
    void Stop();

    // The open interface's name (serial number and description), for messages.
    const std::string& InterfaceName() const;
    // When the reading began, on the monotonic clock: the sink's times count
    // from it.
    std::chrono::microseconds Origin() const { return FOrigin; }
    // The senders the source has heard, as the reading thread last read them
    // (after each read); none for a source without senders (the USB line).
    std::optional<std::vector<SenderFigures>> Senders() const;
    // The source's standing notice (a network port shared with another
    // receiver, which senders may be missing), as of its last read; empty
    // when there is none. Any thread.
    std::string Notice() const;

private:
    void ReadUntilStopped(std::chrono::microseconds origin);

    LatestFrame& FHandOver;
    PacketSink FSink;
    std::unique_ptr<FrameSource> FSource;
    std::thread FWorker;
    std::atomic<bool> FStopRequested{false};
    std::chrono::microseconds FOrigin{0};
    mutable std::mutex FSendersLock;
    std::optional<std::vector<SenderFigures>> FSenders; // under FSendersLock
    mutable std::mutex FNoticeLock;
    std::string FNotice; // the source's, copied by the reading thread
};
