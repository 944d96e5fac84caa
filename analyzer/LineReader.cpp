#include "analyzer/LineReader.h"

#include "os/MonotonicClock.h"
#include "os/ThreadName.h"

#include <vector>

namespace {

// Far more than one read can bring at 250 kbit/s within the read timeout.
constexpr DWORD ReadBufferSize = 65536;

} // namespace

bool LineReader::Start(const std::string& device, std::string& error)
{
    if (FWorker.joinable())
        Stop();
    FInterface = {};
    FLost = false;
    if (!OpenDumpInterface(device, FInterface, error))
        return false;
    const std::chrono::microseconds origin = MonotonicNow();
    FOrigin = origin;
    if (!RequestReceiveDmx(FInterface)) {
        error = "lost the DMX interface " + FInterface.name;
        CloseDumpInterface(FInterface);
        return false;
    }
    FStopRequested = false;
    FWorker = std::thread([this, origin] { ReadUntilStopped(origin); });
    return true;
}

void LineReader::Stop()
{
    if (!FWorker.joinable())
        return;
    FStopRequested = true;
    FWorker.join();
    // A lost interface takes no more requests.
    if (!FLost)
        RequestOutputOnly(FInterface);
    CloseDumpInterface(FInterface);
}

void LineReader::ReadUntilStopped(std::chrono::microseconds origin)
{
    NameCurrentThread("dmx line reader");
    FrameParser parser;
    std::vector<unsigned char> buffer(ReadBufferSize);
    // Each read waits at most the read timeout, so a stop is seen within it.
    while (!FStopRequested) {
        DWORD received = 0;
        const FT_STATUS status = ReadWaiting(FInterface, buffer.data(), ReadBufferSize, received);
        const std::chrono::microseconds time = MonotonicNow() - origin;
        if (status != FT_OK) {
            FLost = true;
            FHandOver.ReportLost(FInterface.name);
            return;
        }
        parser.Feed({buffer.data(), received}, [&](const FrameParser::Message& message) {
            if (message.label != LabelReceivedDmx)
                return;
            const auto packet = DecodeReceivedDmx(message.data);
            if (!packet)
                return;
            if (FSink)
                FSink(time, *packet);
            if (CarriesLevels(*packet))
                FHandOver.Put(time, packet->slots);
        });
    }
}
