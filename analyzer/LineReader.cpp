/*
 * Runs a frame source on a worker thread and passes on what it reads. Start opens the source on
 * the caller's thread and then leaves reading to ReadUntilStopped, which sends packets to the sink
 * and levels to the hand-over. Senders and notice are copied after each read, each under its own
 * lock, so other threads get them without touching the source.
 */
#include "analyzer/LineReader.h"

#include "os/MonotonicClock.h"
#include "os/ThreadName.h"
#include "source/FrameSources.h"

bool LineReader::Start(const std::string& device, std::string& error)
{
    return Start(MakeFrameSource(device), error);
}

bool LineReader::Start(std::unique_ptr<FrameSource> source, std::string& error)
{
    // A worker that ended after a loss is still joinable, and assigning a new thread over it would
    // terminate the program.
    if (FWorker.joinable())
        Stop();
    FSource = std::move(source);
    {
        std::lock_guard lock(FSendersLock);
        FSenders = FSource->Senders();
    }
    const std::chrono::microseconds origin = MonotonicNow();
    FOrigin = origin;
    if (FSource->Start(error) != FrameSource::StartResult::Started)
        return false;
    {
        std::lock_guard lock(FNoticeLock);
        FNotice = FSource->Notice();
    }
    // A previous Stop leaves this set, and the new worker would end at once.
    FStopRequested = false;
    FWorker = std::thread([this, origin] { ReadUntilStopped(origin); });
    return true;
}

void LineReader::Stop()
{
    if (!FWorker.joinable())
        return;
    FStopRequested = true;
    // Joined first, so the source is not stopped while the worker is still reading from it.
    FWorker.join();
    FSource->Stop();
}

std::string LineReader::Notice() const
{
    std::lock_guard lock(FNoticeLock);
    return FNotice;
}

const std::string& LineReader::InterfaceName() const
{
    static const std::string none;
    return FSource ? FSource->Name() : none;
}

void LineReader::ReadUntilStopped(std::chrono::microseconds origin)
{
    NameCurrentThread("dmx line reader");
    const FrameSink sink = [&](std::chrono::microseconds when, const ReceivedDmx& packet,
                               std::span<const FrameOrigin>) {
        const std::chrono::microseconds time = when - origin;
        // The sink gets packets with errors or other start codes too; only the hand-over is
        // filtered.
        if (FSink)
            FSink(time, packet);
        if (CarriesLevels(packet))
            FHandOver.Put(time, packet.slots);
    };
    // Each read waits at most a tenth of a second (MaxWait), so a stop is seen
    // within it.
    while (!FStopRequested) {
        const bool read = FSource->Read(sink, FrameSource::MaxWait);
        // The source's figures are its reading thread's to read.
        if (auto senders = FSource->Senders()) {
            std::lock_guard lock(FSendersLock);
            FSenders = std::move(senders);
        }
        if (!read) {
            FHandOver.ReportLost(FSource->LostText());
            return;
        }
        // The window shows what stands, not each change: the news goes.
        FSource->TakeNews();
        std::string notice = FSource->Notice();
        std::lock_guard lock(FNoticeLock);
        if (notice != FNotice)
            FNotice = std::move(notice);
    }
}

std::optional<std::vector<SenderFigures>> LineReader::Senders() const
{
    std::lock_guard lock(FSendersLock);
    return FSenders;
}
