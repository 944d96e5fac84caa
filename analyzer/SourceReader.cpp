/*
 * Runs a worker thread that reads one frame source in a loop, passes its frames on, and keeps
 * copies of its senders and notice for other threads. The source is driven by the starting thread
 * before the worker exists and after it is joined, and by the worker in between, so locks cover
 * the copies alone. Start and Stop therefore belong to one controlling thread.
 */
#include "analyzer/SourceReader.h"

#include "os/ThreadName.h"
#include "source/FrameSources.h"

bool SourceReader::Start(const std::string& device, std::string& error)
{
    return Start(MakeFrameSource(device), error);
}

bool SourceReader::Start(std::unique_ptr<FrameSource> source, std::string& error)
{
    if (FWorker.joinable())
        Stop();
    FSource = std::move(source);
    {
        std::lock_guard lock(FSendersLock);
        FSenders = FSource->Senders();
    }
    if (FSource->Start(error) != FrameSource::StartResult::Started)
        return false;
    {
        std::lock_guard lock(FNoticeLock);
        FNotice = FSource->Notice();
    }
    // Cleared before the thread starts, or the flag of an earlier Stop would end the loop at once.
    FStopRequested = false;
    FWorker = std::thread([this] { ReadUntilStopped(); });
    return true;
}

void SourceReader::Stop()
{
    // A worker that returned because the source was lost is still joinable, so the source is
    // stopped in that case too.
    if (!FWorker.joinable())
        return;
    FStopRequested = true;
    FWorker.join();
    FSource->Stop();
}

std::string SourceReader::Notice() const
{
    std::lock_guard lock(FNoticeLock);
    return FNotice;
}

const std::string& SourceReader::SourceName() const
{
    // Static, because the function returns a reference.
    static const std::string none;
    return FSource ? FSource->Name() : none;
}

void SourceReader::ReadUntilStopped()
{
    NameCurrentThread("dmx line reader");
    const FrameSink sink = [&](const DmxFrame& frame) {
        if (FSink)
            FSink(frame);
        // Comes after the sink, so the woken thread finds this frame already handled.
        if (CarriesLevels(frame))
            FWake.Put();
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
            FWake.ReportLost(FSource->LostText());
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

std::optional<std::vector<SenderFigures>> SourceReader::Senders() const
{
    std::lock_guard lock(FSendersLock);
    return FSenders;
}
