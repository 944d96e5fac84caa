/*
 * Turns the interface's byte stream into time-stamped frames. Start opens the interface and
 * requests frames; Read feeds each chunk to the parser, whose callback passes on received-DMX
 * messages that decode. FOpen and FLost govern the rest: after a failed read, Read refuses and
 * Stop closes without another request.
 */
#include "source/UsbLineSource.h"

#include "os/MonotonicClock.h"

#include <algorithm>

namespace {

// Far more than one read can bring at 250 kbit/s within the read timeout.
constexpr DWORD ReadBufferSize = 65536;

} // namespace

FrameSource::StartResult UsbLineSource::Start(std::string& error)
{
    Stop();
    FInterface = {};
    // A new parser, so a message cut off in an earlier run can't join the new bytes.
    FParser = FrameParser();
    FLost = false;
    if (!OpenLineInterface(FDevice, FInterface, error))
        return StartResult::CannotOpen;
    FOpen = true;
    if (!RequestReceiveDmx(FInterface)) {
        // Set before Stop, which would otherwise send a request to the lost interface.
        FLost = true;
        error = LostText();
        Stop();
        return StartResult::Lost;
    }
    FBuffer.resize(ReadBufferSize);
    return StartResult::Started;
}

bool UsbLineSource::Read(const FrameSink& sink, std::chrono::milliseconds wait)
{
    if (!FOpen || FLost)
        return false;
    DWORD received = 0;
    const auto waitMs = static_cast<ULONG>(std::clamp(wait, std::chrono::milliseconds(0), MaxWait).count());
    const FT_STATUS status = ReadWaiting(FInterface, FBuffer.data(), ReadBufferSize, received, waitMs);
    // Taken once, before parsing, so all frames of one chunk carry the same time.
    const std::chrono::microseconds time = MonotonicNow();
    if (status != FT_OK) {
        FLost = true;
        return false;
    }
    FParser.Feed({FBuffer.data(), received}, [&](const FrameParser::Message& message) {
        if (message.label != LabelReceivedDmx)
            return;
        if (const auto frame = DecodeReceivedDmx(message.data, time))
            sink(*frame);
    });
    return true;
}

void UsbLineSource::Stop()
{
    if (!FOpen)
        return;
    // Cleared first, so a second Stop, such as the destructor's, does nothing.
    FOpen = false;
    // A lost interface takes no more requests.
    if (!FLost)
        RequestOutputOnly(FInterface);
    CloseLineInterface(FInterface);
}
