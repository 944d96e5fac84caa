// The analyzer's recorder: what it writes reads back as the same frames, a
// failed write stops it with a message and keeps what was written, Stop and
// destruction write out what is queued, a full hand-over drops and counts.
#include "analyzer/Recorder.h"
#include "recording/Recording.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <thread>

namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

// Polls the recorder's state: an order of events, with a generous bound.
bool Eventually(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + 20s;
    // The condition is tested before the clock, so one that already holds succeeds without
    // sleeping.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

void Add(Recorder& recorder, const RecordedFrame& f)
{
    // A status-only packet goes in without a start code, whatever f.startCode holds.
    recorder.Add(DmxFrame{f.time, f.status, f.statusOnly ? std::nullopt : std::optional<std::uint8_t>(f.startCode),
                          f.slots, {}});
}

RecordedFrame Frame(microseconds time, std::vector<std::uint8_t> slots, std::uint8_t startCode = 0,
                    std::uint8_t status = 0)
{
    RecordedFrame f;
    f.time = time;
    f.startCode = startCode;
    f.status = status;
    f.slots = std::move(slots);
    return f;
}

std::vector<std::uint8_t> Ramp(std::size_t n)
{
    std::vector<std::uint8_t> slots(n);
    // The values wrap at 256, so slot 37 holds 259 - 256 = 3. Neighbouring slots always differ,
    // which makes a shifted or lost slot show up when the frames are compared.
    for (std::size_t i = 0; i < n; ++i)
        slots[i] = static_cast<std::uint8_t>(i * 7);
    return slots;
}

std::string TempFile(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string("lumivane-recorder-") + name)).string();
}

TEST(AnalyzerRecorder, WritesTextAndCsvThatReadBackAsTheSameFrames)
{
    RecordedFrame statusAlone;
    statusAlone.time = 5'090'000us;
    statusAlone.status = 0x04;
    statusAlone.statusOnly = true;
    // Times count from the first packet recorded.
    const std::vector<RecordedFrame> packets = {
        Frame(5'000'000us, Ramp(512)),
        Frame(5'022'727us, Ramp(24)),
        Frame(5'030'000us, {0x01, 0x10, 0x20}, 0xCC),
        Frame(5'045'454us, Ramp(512), 0, 0x02),
        Frame(5'060'000us, {}),
        statusAlone,
        Frame(5'100'000us, {255, 0, 255}),
    };
    for (const DumpFormat format : {DumpFormat::Text, DumpFormat::Csv}) {
        const auto path = TempFile(format == DumpFormat::Text ? "round.txt" : "round.csv");
        {
            // The recorder lives in a block of its own, so it is destroyed before the file is
            // opened for reading.
            Recorder recorder;
            std::string error;
            ASSERT_TRUE(recorder.Start(path, format, error)) << error;
            for (const auto& p : packets)
                Add(recorder, p);
            // Stop returns only after the queued packets are written, so the figures read next are
            // final and need no polling.
            recorder.Stop();
            const auto status = recorder.GetStatus();
            EXPECT_FALSE(status.recording);
            EXPECT_EQ(status.file, path);
            EXPECT_EQ(status.written, packets.size());
            EXPECT_EQ(status.dropped, 0u);
            // From the first packet to the last: 5'100'000 - 5'000'000 us.
            EXPECT_EQ(status.time, 100'000us);
            EXPECT_EQ(status.error, "");
        }
        std::vector<RecordedFrame> read;
        std::string error;
        {
            // Binary mode hands the reader the bytes as they are in the file, without line-end
            // translation.
            std::ifstream in(path, std::ios::binary);
            ASSERT_TRUE(ReadRecording(in, read, error)) << error;
        }
        // Closed first: Windows removes no open file.
        std::filesystem::remove(path);
        ASSERT_EQ(read.size(), packets.size());
        for (std::size_t i = 0; i < packets.size(); ++i) {
            SCOPED_TRACE(testing::Message() << (format == DumpFormat::Text ? "text" : "csv") << " packet " << i);
            EXPECT_EQ(read[i].time, packets[i].time - packets[0].time);
            EXPECT_EQ(read[i].status, packets[i].status);
            EXPECT_EQ(read[i].statusOnly, packets[i].statusOnly);
            EXPECT_EQ(read[i].startCode, packets[i].startCode);
            EXPECT_EQ(read[i].slots, packets[i].slots);
        }
    }
}

TEST(AnalyzerRecorder, AFileThatCannotBeMadeIsNamedWithTheReason)
{
    Recorder recorder;
    std::string error;
    // The slash turns the prefixed first part into a folder name that no test creates, so opening
    // the file fails.
    const auto path = TempFile("no-such-folder/take.txt");
    EXPECT_FALSE(recorder.Start(path, DumpFormat::Text, error));
    // rfind from position 0 tests for a prefix. The reason after it is left open.
    EXPECT_EQ(error.rfind("Cannot record to " + path + ": ", 0), 0u) << error;
    EXPECT_FALSE(recorder.GetStatus().recording);
}

TEST(AnalyzerRecorder, AFullDiskStopsTheRecordingWithTheFileAndTheReason)
{
    // A Linux device that opens normally and then refuses written data for lack of space. Start
    // therefore succeeds and the failure comes from the writer.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    Recorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Start("/dev/full", DumpFormat::Text, error)) << error;
    Add(recorder, Frame(0us, Ramp(512)));
    ASSERT_TRUE(Eventually([&] { return !recorder.GetStatus().recording; }));
    const auto status = recorder.GetStatus();
    EXPECT_EQ(status.error, "Recording to /dev/full stopped: No space left on device");
    EXPECT_EQ(status.written, 0u);
    // Later packets are not taken; Stop has nothing left to do.
    Add(recorder, Frame(1ms, Ramp(512)));
    recorder.Stop();
    EXPECT_EQ(recorder.GetStatus().written, 0u);
    EXPECT_EQ(recorder.GetStatus().error, status.error);
}

// A file in memory that can be made to fail (a disk that fills) or to hold
// the writer inside its first write until the test lets it go.
class TestFile : public std::stringbuf {
public:
    // Atomic because the test sets it while the writer thread reads it in xsputn outside the lock.
    std::atomic<bool> full{false};
    // Guarded by FLock once a recorder uses the file. The tests set it directly only before Start,
    // when no writer exists yet.
    bool hold = false;

    void WaitForHeldWrite()
    {
        // FHeld is never cleared, so this waits for the first write only and returns at once after
        // that.
        std::unique_lock lock(FLock);
        FChanged.wait(lock, [this] { return FHeld; });
    }
    void Release()
    {
        // Changed under the lock, so the writer cannot test hold, miss the notification and then
        // sleep for good.
        std::lock_guard lock(FLock);
        hold = false;
        FChanged.notify_all();
    }
    std::size_t Lines() const
    {
        // Reads the buffer without the lock, so it is for use once the writer has finished.
        const auto text = str();
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }

protected:
    // Runs on the writer's thread, as the stream passes blocks of characters to its buffer through
    // this call.
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        {
            std::unique_lock lock(FLock);
            FHeld = true;
            FChanged.notify_all();
            // Waiting gives up the lock, which lets WaitForHeldWrite and Release in. With hold
            // false it goes straight on.
            FChanged.wait(lock, [this] { return !hold; });
        }
        if (full)
            return 0;
        return std::stringbuf::xsputn(s, n);
    }

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    bool FHeld = false;
};

bool StartInto(Recorder& recorder, TestFile& file, DumpFormat format = DumpFormat::Text)
{
    std::string error;
    // The stream does not own its buffer, so the file must outlive the recorder. The tests declare
    // the file first and it is destroyed last. The name serves for messages; nothing is opened
    // under it.
    return recorder.Start(std::make_unique<std::ostream>(&file), "show.txt", format, error);
}

TEST(AnalyzerRecorder, AFailedWriteKeepsTheLinesWrittenBeforeIt)
{
    TestFile file;
    Recorder recorder;
    ASSERT_TRUE(StartInto(recorder, file));
    for (int i = 0; i < 3; ++i)
        Add(recorder, Frame(i * 1ms, Ramp(24)));
    // All three lines must be in the file before it is made full, or the failure could hit one of
    // them and the count would vary from run to run.
    ASSERT_TRUE(Eventually([&] { return recorder.GetStatus().written == 3; }));
    file.full = true;
    Add(recorder, Frame(3ms, Ramp(24)));
    ASSERT_TRUE(Eventually([&] { return !recorder.GetStatus().recording; }));
    EXPECT_EQ(recorder.GetStatus().error.rfind("Recording to show.txt stopped: ", 0), 0u);
    EXPECT_EQ(recorder.GetStatus().written, 3u);
    EXPECT_EQ(file.Lines(), 3u);
}

TEST(AnalyzerRecorder, StopAndDestructionWriteOutEverythingQueuedBeforeThem)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destruction" : "Stop");
        TestFile file;
        // Set before the start, so that even the first write is held.
        file.hold = true;
        auto recorder = std::make_unique<Recorder>();
        ASSERT_TRUE(StartInto(*recorder, file));
        Add(*recorder, Frame(0us, Ramp(512)));
        file.WaitForHeldWrite();
        // The writer is held inside its first write: these stay queued.
        for (int i = 1; i < 100; ++i)
            Add(*recorder, Frame(i * 1ms, Ramp(512)));
        // Let the writer go only once the stop has been asked for; the
        // recorder lives until then, as its stop waits for the writer.
        Recorder* const stopping = recorder.get();
        // The thread uses the plain pointer because reset() empties the unique_ptr before it
        // destroys the recorder.
        std::thread release([&file, stopping] {
            Eventually([stopping] { return stopping->GetStatus().stopping; });
            file.Release();
        });
        if (destroy)
            recorder.reset();
        else
            recorder->Stop();
        release.join();
        // The held first packet and the 99 queued behind it.
        EXPECT_EQ(file.Lines(), 100u);
        if (!destroy) {
            EXPECT_EQ(recorder->GetStatus().written, 100u);
            EXPECT_FALSE(recorder->GetStatus().recording);
        }
    }
}

TEST(AnalyzerRecorder, AFullHandOverDropsAndCountsInsteadOfWaiting)
{
    TestFile file;
    file.hold = true;
    // Room for four packets, counting the one being written.
    Recorder recorder(4);
    ASSERT_TRUE(StartInto(recorder, file));
    Add(recorder, Frame(0us, Ramp(24)));
    file.WaitForHeldWrite();
    for (int i = 1; i <= 10; ++i)
        Add(recorder, Frame(i * 1ms, Ramp(24)));
    // The packet being written keeps its place until it is in the file: three
    // more fit.
    EXPECT_EQ(recorder.GetStatus().dropped, 7u);
    // The time follows the packets offered, dropped ones included: the last that fitted was at 3
    // ms.
    EXPECT_EQ(recorder.GetStatus().time, 10ms);
    file.Release();
    recorder.Stop();
    // The held packet and the three that fitted behind it.
    EXPECT_EQ(recorder.GetStatus().written, 4u);
    EXPECT_EQ(file.Lines(), 4u);
}

} // namespace
