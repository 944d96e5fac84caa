/*
 * Frames enter through Add on the caller's thread, wait in a ring of prepared places, and leave on
 * a worker thread that formats a batch, writes it and flushes it. FLock guards the status, the
 * start time and the stop flag, while the output stream belongs to the worker from its start until
 * Stop has joined it. Start ends an earlier recording first and creates the worker last; Stop
 * turns new frames away, lets the worker finish and then closes the stream.
 */
#include "analyzer/Recorder.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

using std::chrono::microseconds;

namespace {

// "Recording to /media/usb/show.txt stopped: No space left on device"
std::string WriteFailure(const std::string& file, int code)
{
    return "Recording to " + file +
        " stopped: " + (code ? std::generic_category().message(code) : std::string("the file could not be written"));
}

} // namespace

Recorder::Recorder(std::size_t handOver) : FHandOver(std::max<std::size_t>(handOver, 1)) {}

Recorder::~Recorder()
{
    Stop();
}

bool Recorder::Start(const std::string& path, DumpFormat format, std::string& error)
{
    // Cleared first, so that a value left by an earlier call is not reported as the reason; if it
    // is still zero after a failure, the general text is used.
    errno = 0;
    auto file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (!*file) {
        const int code = errno;
        error = "Cannot record to " + path + ": " +
            (code ? std::generic_category().message(code) : std::string("the file cannot be made"));
        return false;
    }
    return Start(std::move(file), path, format, error);
}

bool Recorder::Start(std::unique_ptr<std::ostream> out, const std::string& name, DumpFormat format, std::string& error)
{
    // Joins an earlier worker, since the stream, the formatter and the ring it uses are replaced
    // below.
    Stop();
    FOut = std::move(out);
    FFormatter.emplace(FrameFormatOptions{format, false, std::nullopt});
    {
        std::lock_guard lock(FLock);
        FRing = std::make_unique<HandOverRing<Queued>>(FHandOver);
        FStop = false;
        FStartTime.reset();
        FStatus = Status{};
        FStatus.recording = true;
        FStatus.file = name;
    }
    // The csv header goes out with the first batch.
    std::string header = FFormatter->Header();
    if (!header.empty() && !(*FOut << header)) {
        std::lock_guard lock(FLock);
        FStatus.recording = false;
        error = "Cannot record to " + name + ": the header could not be written";
        FOut.reset();
        return false;
    }
    FWorker = std::thread([this] { Write(); });
    return true;
}

void Recorder::Add(const DmxFrame& packet)
{
    const microseconds time = packet.time;
    std::lock_guard lock(FLock);
    if (!FStatus.recording || FStop)
        return;
    // The first frame becomes time zero: frames stamped 5.0 s and 5.5 s are recorded at 0 and 0.5
    // s.
    if (!FStartTime)
        FStartTime = time;
    // Moves on even when the frame is then dropped.
    FStatus.time = time - *FStartTime;
    const bool handedOver = FRing->TryPut([&](Queued& q) {
        q.time = time - *FStartTime;
        q.status = packet.status;
        q.startCode = packet.startCode;
        // Limited to the 512 places of the queued copy, so the copy below cannot run past them.
        q.size = static_cast<std::uint16_t>(std::min(packet.slots.size(), q.slots.size()));
        std::copy_n(packet.slots.begin(), q.size, q.slots.begin());
    });
    if (!handedOver)
        FStatus.dropped = FRing->Dropped();
}

void Recorder::Stop()
{
    {
        std::lock_guard lock(FLock);
        // A worker that ended by itself on a failed write is still joinable, so it is joined here
        // too.
        if (!FWorker.joinable())
            return;
        FStop = true;
        FStatus.stopping = true;
    }
    // FLock must be free by now: the worker takes it after each batch, and joining it with the
    // lock held would deadlock.
    FRing->Finish();
    FWorker.join();
    // What is still buffered (a csv header with no frame after it) must reach
    // the file too.
    errno = 0;
    const bool flushed = static_cast<bool>(FOut->flush());
    const int code = errno;
    FOut.reset(); // closes the file
    std::lock_guard lock(FLock);
    // A failure the worker met has already cleared recording, so its message is not replaced.
    if (!flushed && FStatus.recording)
        FStatus.error = WriteFailure(FStatus.file, code);
    FStatus.recording = false;
    FStatus.stopping = false;
}

Recorder::Status Recorder::GetStatus() const
{
    std::lock_guard lock(FLock);
    return FStatus;
}

// Takes what is handed over, writes it with the ring's lock released (the
// caller only fills free places), and gives the places back.
void Recorder::Write()
{
    std::string lines;
    std::size_t first = 0;
    std::size_t count = 0;
    while (FRing->Take(first, count)) {
        const bool ok = WriteBatch(first, count, lines);
        // Read before Close and the lock, which could change errno.
        const int code = errno;
        if (!ok) {
            FRing->Close();
            std::lock_guard lock(FLock);
            FStatus.recording = false;
            FStatus.error = WriteFailure(FStatus.file, code);
            return;
        }
        FRing->Give(count);
        std::lock_guard lock(FLock);
        FStatus.written += count;
    }
}

bool Recorder::WriteBatch(std::size_t first, std::size_t count, std::string& lines)
{
    lines.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const Queued& q = FRing->At(first + i);
        FFormatter->Format(DmxFrame{q.time, q.status, q.startCode, std::span(q.slots.data(), q.size), {}}, lines);
    }
    errno = 0;
    FOut->write(lines.data(), static_cast<std::streamsize>(lines.size()));
    FOut->flush();
    return static_cast<bool>(*FOut);
}
