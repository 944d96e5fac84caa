/*
 * Joins one source reader to the models that the window paints. Each frame reaches Take on the
 * reading thread, which feeds the tracker, the line figures and the scope under FLock and then
 * hands the frame to the recorder. The Copy methods take the same lock and return values, so a
 * caller holds no reference into a model that is still being fed. Start ends any earlier reading
 * and renews the hand-over and the models before a new reader can call Take.
 */
#include "analyzer/AnalyzerSession.h"

#include "os/MonotonicClock.h"

AnalyzerSession::AnalyzerSession(FrameWake::Wake wake)
    : FWake(std::move(wake)), FHandOver(std::make_unique<FrameWake>(FWake))
{}

AnalyzerSession::~AnalyzerSession()
{
    Stop();
}

bool AnalyzerSession::Start(const std::string& device, std::string& error)
{
    // The old reader was given *FHandOver, so it has to be gone before that object is replaced.
    Stop();
    // A fresh wake: the one of a lost source keeps telling so.
    FHandOver = std::make_unique<FrameWake>(FWake);
    {
        std::lock_guard lock(FLock);
        FTracker.Reset();
        // A new object rather than LineFigures::Reset, which would keep the held frames, the last
        // frame's time and the line status of the previous source.
        FFigures = LineFigures(Now());
        FScope = Scope();
        // The new scope knows nothing of FScopeSettings, which outlive it, so window, channels and
        // trigger are all applied again.
        ApplyScope(true);
    }
    auto reader = std::make_unique<SourceReader>(*FHandOver, [this](const DmxFrame& frame) { Take(frame); });
    if (!reader->Start(device, error))
        return false;
    // Kept only once it has started, so Reading() stays false after a failure.
    FReader = std::move(reader);
    return true;
}

void AnalyzerSession::Stop()
{
    if (FReader)
        FReader->Stop();
    FReader.reset();
}

std::string AnalyzerSession::SourceName() const
{
    return FReader ? FReader->SourceName() : std::string();
}

std::string AnalyzerSession::SourceNotice() const
{
    return FReader ? FReader->Notice() : std::string();
}

std::chrono::microseconds AnalyzerSession::Now() const
{
    return MonotonicNow();
}

// The reading thread: every frame, in order.
void AnalyzerSession::Take(const DmxFrame& frame)
{
    {
        std::lock_guard lock(FLock);
        FTracker.Feed(frame);
        FFigures.Feed(frame);
        FScope.Add(frame);
    }
    // Outside FLock, so that recording does not hold up the main thread's copies.
    FRecorder.Add(frame);
}

void AnalyzerSession::CopyChannels(ChannelsCopy& channels) const
{
    std::lock_guard lock(FLock);
    for (int n = 1; n <= ChangeTracker::Channels; ++n)
        channels[static_cast<std::size_t>(n - 1)] = FTracker.Channel(n);
}

LineSnapshot AnalyzerSession::CopyLine(std::chrono::microseconds now) const
{
    LineSnapshot line;
    {
        std::lock_guard lock(FLock);
        line = SnapshotOf(FFigures, now);
    }
    // Asked after FLock is released, so Take need not wait for it.
    if (FReader)
        line.senders = FReader->Senders();
    return line;
}

ScopeCopy AnalyzerSession::CopyScope() const
{
    std::lock_guard lock(FLock);
    if (FScopeSettings.channels.empty())
        return {{}, {}, FScope.Window(), std::nullopt, FScope.Frozen()};
    return {FScope.Samples(), FScope.Channels(), FScope.Window(), FScope.EventTime(), FScope.Frozen()};
}

void AnalyzerSession::Reset()
{
    const std::chrono::microseconds now = Now();
    std::lock_guard lock(FLock);
    FTracker.Reset();
    FFigures.Reset(now);
}

void AnalyzerSession::SetScope(const ScopeSettings& settings)
{
    std::lock_guard lock(FLock);
    // A trigger set again as it was keeps what it caught.
    const bool newTrigger = settings.trigger != FScopeSettings.trigger || settings.level != FScopeSettings.level;
    // Stored only after the comparison above, which needs the old trigger and level.
    FScopeSettings = settings;
    ApplyScope(newTrigger);
}

// Under the lock. With no channel chosen the scope keeps its last ones and
// the plot shows none.
void AnalyzerSession::ApplyScope(bool newTrigger)
{
    if (!FScopeSettings.channels.empty() && FScopeSettings.channels != FScope.Channels())
        FScope.SetChannels(FScopeSettings.channels);
    FScope.SetWindow(FScopeSettings.window);
    if (newTrigger)
        FScope.SetTrigger(FScopeSettings.trigger, FScopeSettings.level);
}

void AnalyzerSession::FreezeScope()
{
    std::lock_guard lock(FLock);
    FScope.Freeze();
}

void AnalyzerSession::RunScope()
{
    std::lock_guard lock(FLock);
    FScope.Run();
}

bool AnalyzerSession::ScopeFrozen() const
{
    std::lock_guard lock(FLock);
    return FScope.Frozen();
}

std::string AnalyzerSession::ExportScopeCsv() const
{
    std::lock_guard lock(FLock);
    return FScope.ExportCsv();
}
