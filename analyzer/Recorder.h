// Records received packets to a file in lumivane-dump's text or csv lines, so
// the emulator tool's --replay plays it. The caller (the reading thread) only
// hands each packet over; a worker thread formats and writes. The hand-over
// is a ring of fixed size made at Start (HandOverRing): when the writer falls
// that far behind, a packet that finds the ring full is dropped and counted,
// never waited for. Times in the file count from the first packet recorded.
//
// The caller and the worker share the ring's lock only to take and give back
// places; the worker writes with it released.
//
// A failed write stops the recording with a message naming the file and the
// reason; the lines written before it stay in the file (each batch is flushed).
#pragma once

#include "line/HandOverRing.h"
#include "recording/FrameFormat.h"
#include "line/DmxFrame.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

class Recorder {
public:
    // About 23 s of a full line at 44 frames/s.
    static constexpr std::size_t DefaultHandOver = 1024;

    struct Status {
        bool recording = false;
        bool stopping = false; // Stop was asked; the queue is being written out
        std::string file;
        std::chrono::microseconds time{0}; // from the first packet to the newest
        std::uint64_t written = 0; // packets whose lines reached the file
        std::uint64_t dropped = 0; // packets that found the hand-over full
        std::string error; // why the last recording stopped on its own
    };

    explicit Recorder(std::size_t handOver = DefaultHandOver);
    ~Recorder(); // stops, writing out what is queued
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Creates `path` (replacing it) and starts a recording in `format` (Text or
    // Csv). False with `error` when the file cannot be made or a recording runs.
    bool Start(const std::string& path, DumpFormat format, std::string& error);
    // The same into a stream made by the caller, named `name` in the status.
    bool Start(std::unique_ptr<std::ostream> out, const std::string& name, DumpFormat format, std::string& error);
    // Hands a frame over; never waits for the writer. Ignored when not recording.
    void Add(const DmxFrame& frame);
    // Writes what is queued, closes the file and returns. Nothing to do when idle.
    void Stop();

    Status GetStatus() const;

private:
    struct Queued {
        std::chrono::microseconds time{0};
        std::uint8_t status = 0;
        std::optional<std::uint8_t> startCode;
        std::uint16_t size = 0;
        std::array<std::uint8_t, 512> slots{};
    };

    void Write();
    bool WriteBatch(std::size_t first, std::size_t count, std::string& lines);

    const std::size_t FHandOver;
    std::unique_ptr<HandOverRing<Queued>> FRing; // a new one for each recording
    std::unique_ptr<std::ostream> FOut;
    std::optional<FrameFormatter> FFormatter;
    std::thread FWorker;

    mutable std::mutex FLock; // the status; taken before the ring's own lock
    bool FStop = false;
    std::optional<std::chrono::microseconds> FStartTime;
    Status FStatus;
};
