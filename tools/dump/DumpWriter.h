// lumivane-dump's lines go out on a writer thread of their own, so that
// reading the interface, the line watch and the bridge never wait for the
// output (a paused pager, a slow terminal). Lines the output has not taken
// yet wait in a bounded hand-over; when it is full, a line is dropped and
// counted, unless nothing may be lost (an output file): then the run waits
// for a place.
#pragma once

#include "line/HandOverRing.h"
#include "tools/dump/DumpOutput.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

class DumpWriter {
public:
    // About 23 s of frames at 44 frames/s.
    static constexpr std::size_t DefaultLines = 1024;

    enum class WhenFull {
        Drop, // standard output: the reading goes on, the line is counted
        Wait, // an output file: every line is written
    };

    // Starts the writer thread on `stream` (see DumpOutput).
    DumpWriter(std::FILE* stream, WhenFull whenFull, std::size_t lines = DefaultLines);
    ~DumpWriter(); // Finish
    DumpWriter(const DumpWriter&) = delete;
    DumpWriter& operator=(const DumpWriter&) = delete;

    // Hands `line` over. Nothing once the writer has ended. With Wait, while
    // the hand-over is full, waits for a place until a stop request.
    void Put(std::string_view line);
    // How the writer ended on its own: Stopped (the reader has gone, or a
    // stop request cut a waiting write short) or Failed; nothing while it
    // writes on.
    std::optional<DumpOutput::Result> Ended() const;

    // Waits until every line handed over is written or the writer has ended.
    // A stop request cuts a write that waits short: the lines still waiting
    // are not written then. The writer's end; Written when all got out.
    DumpOutput::Result Finish();

    // Lines that did not get out: dropped because the hand-over was full,
    // and those a stop request left waiting.
    std::uint64_t NotWritten() const;
    // The errno of the write that failed.
    int Error() const { return FOutput.Error(); }

private:
    void Write();

    DumpOutput FOutput; // the writer thread's alone while it runs
    const WhenFull FWhenFull;
    HandOverRing<std::string> FRing;
    std::atomic<int> FEnd{-1}; // a DumpOutput::Result once the writer ended
    std::uint64_t FLeftAtStop = 0; // the writer thread's until it ended

    mutable std::mutex FDoneLock;
    std::condition_variable FDoneChanged;
    bool FDone = false;

    std::thread FWorker; // last: starts once the rest is made
};

// "3 lines not written: the output did not take them"; empty for none.
std::string NotWrittenText(std::uint64_t lines);
