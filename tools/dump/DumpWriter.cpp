#include "tools/dump/DumpWriter.h"

#include "os/StopSignal.h"
#include "os/ThreadName.h"

#include <chrono>

namespace {

// How often the run looks for a stop request while it waits for the writer.
constexpr std::chrono::milliseconds StopLook{20};

} // namespace

DumpWriter::DumpWriter(std::FILE* stream, WhenFull whenFull, std::size_t lines)
    : FOutput(stream), FWhenFull(whenFull), FRing(lines), FWorker([this] { Write(); })
{}

DumpWriter::~DumpWriter()
{
    Finish();
}

void DumpWriter::Put(std::string_view line)
{
    if (line.empty())
        return; // the text format's header: nothing to write, nothing to count
    const auto fill = [line](std::string& place) { place.assign(line); };
    if (FWhenFull == WhenFull::Drop) {
        FRing.TryPut(fill);
        return;
    }
    // A stop request cuts the write the writer waits in short, which ends it
    // and lets go of this wait too.
    while (FRing.Put(fill, StopLook) == HandOverRing<std::string>::PutResult::Full)
        CutOutputWriteShort(); // nothing unless a stop was requested
}

std::optional<DumpOutput::Result> DumpWriter::Ended() const
{
    const int end = FEnd;
    if (end < 0)
        return std::nullopt;
    return static_cast<DumpOutput::Result>(end);
}

DumpOutput::Result DumpWriter::Finish()
{
    if (!FWorker.joinable())
        return Ended().value_or(DumpOutput::Result::Written);
    FRing.Finish();
    {
        std::unique_lock lock(FDoneLock);
        while (!FDoneChanged.wait_for(lock, StopLook, [this] { return FDone; })) {
            lock.unlock();
            CutOutputWriteShort(); // nothing unless a stop was requested
            lock.lock();
        }
    }
    FWorker.join();
    return Ended().value_or(DumpOutput::Result::Written);
}

std::uint64_t DumpWriter::NotWritten() const
{
    // FLeftAtStop is the writer's until it has ended (FEnd set after it).
    return FRing.Dropped() + (Ended() ? FLeftAtStop : 0);
}

// Writes line after line, each given back as soon as it is out, so that the
// hand-over frees its places as the output takes them.
void DumpWriter::Write()
{
    NameCurrentThread("dump output");
    std::size_t first = 0;
    std::size_t count = 0;
    DumpOutput::Result result = DumpOutput::Result::Written;
    while (result == DumpOutput::Result::Written && FRing.Take(first, count)) {
        result = FOutput.Write(FRing.At(first));
        if (result == DumpOutput::Result::Written)
            FRing.Give(1);
    }
    if (result != DumpOutput::Result::Written) {
        const std::size_t left = FRing.Close(); // the line cut short among them
        // Only a stop request leaves lines that someone still wanted: a
        // reader that has gone wants none, and a failure is said as such.
        if (result == DumpOutput::Result::Stopped && StopRequested())
            FLeftAtStop = left;
        FEnd = static_cast<int>(result);
    }
    std::lock_guard lock(FDoneLock);
    FDone = true;
    FDoneChanged.notify_all();
}

std::string NotWrittenText(std::uint64_t lines)
{
    if (lines == 0)
        return {};
    return std::to_string(lines) + (lines == 1 ? " line" : " lines") + " not written: the output did not take them";
}
