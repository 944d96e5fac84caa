// What the analyzer reads and keeps while it runs: the source reader on its
// worker thread and, under one lock, the models it feeds (the change tracker,
// the line figures, the scope), plus the recorder, which has a hand-over of
// its own. The main thread reads them only through copies taken under the
// lock, so it never paints while the worker waits for it.
#pragma once

#include "analyzer/ChangeTracker.h"
#include "analyzer/FrameWake.h"
#include "analyzer/LineFigures.h"
#include "analyzer/LineSnapshot.h"
#include "analyzer/Recorder.h"
#include "analyzer/Scope.h"
#include "analyzer/SourceReader.h"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The channels as the grid shows them, copied at one moment.
using ChannelsCopy = std::array<ChannelChanges, ChangeTracker::Channels>;

// What the scope's plot shows, copied at one moment.
struct ScopeCopy {
    std::vector<ScopeSample> samples;
    std::vector<int> channels;
    ScopeWindow window = ScopeWindow::Seconds10;
    std::optional<std::chrono::microseconds> event;
    bool frozen = false;
};

struct ScopeSettings {
    std::vector<int> channels{1}; // 1..512, at most four; none: nothing plotted
    ScopeWindow window = ScopeWindow::Seconds10;
    TriggerMode trigger = TriggerMode::Off;
    std::uint8_t level = 128;
};

class AnalyzerSession {
public:
    // `wake` is called on the reading thread when frames came or the source
    // was lost (once per take: nothing piles up).
    explicit AnalyzerSession(FrameWake::Wake wake);
    ~AnalyzerSession();
    AnalyzerSession(const AnalyzerSession&) = delete;
    AnalyzerSession& operator=(const AnalyzerSession&) = delete;

    // Stops the reading there is, starts all models afresh and reads from
    // `device` (as lumivane-dump's -d takes it). On failure `error` says why.
    bool Start(const std::string& device, std::string& error);
    // Stops reading; a USB interface goes back to output only.
    void Stop();
    bool Reading() const { return FReader != nullptr; }
    std::string SourceName() const;
    // What stands about the source while it is read (its network port
    // shared with another receiver); empty when nothing does.
    std::string SourceNotice() const;

    // Whether frames came since the main thread last looked, and whether the
    // source was lost.
    FrameWake& HandOver() { return *FHandOver; }

    // Now, on the clock the frames are stamped on (the monotonic clock).
    std::chrono::microseconds Now() const;

    void CopyChannels(ChannelsCopy& channels) const;
    LineSnapshot CopyLine(std::chrono::microseconds now) const;
    ScopeCopy CopyScope() const;

    // The flicker finder and the line figures start again.
    void Reset();

    void SetScope(const ScopeSettings& settings);
    void FreezeScope();
    void RunScope();
    bool ScopeFrozen() const;
    std::string ExportScopeCsv() const;

    Recorder& Recording() { return FRecorder; }

private:
    void Take(const DmxFrame& frame);
    void ApplyScope(bool newTrigger);

    FrameWake::Wake FWake;
    std::unique_ptr<FrameWake> FHandOver;
    std::unique_ptr<SourceReader> FReader;

    mutable std::mutex FLock; // the models below
    ChangeTracker FTracker;
    LineFigures FFigures;
    Scope FScope;
    ScopeSettings FScopeSettings;

    Recorder FRecorder; // its own lock
};
