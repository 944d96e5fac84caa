/*
 * Fits a universe receiver to the frame source interface. Start parses the name, then builds and
 * opens a receiver; Read lets it deliver frames straight to the sink, and the queries ask the same
 * object. While there is no receiver, Read returns false and the queries come back empty. LeaveOut
 * only stores the datagrams, so it has to be called before Start, which passes them on.
 */
#include "source/NetworkSource.h"

#include "net/UniverseAddress.h"
#include "text/PrintableText.h"
#include "os/MonotonicClock.h"

#include <algorithm>
#include <chrono>

bool IsNetworkName(const std::string& device)
{
    return device.starts_with("sacn:") || device.starts_with("artnet:");
}

std::optional<std::string> NetworkDescription(const std::string& device)
{
    if (!IsNetworkName(device))
        return std::nullopt;
    // Needed by the parser but dropped here: the caller learns only that the name is not valid.
    std::string error;
    const std::optional<net::UniverseAddress> named = net::ParseUniverseAddress(device, error);
    if (!named)
        return std::nullopt;
    return net::DescribeUniverseAddress(*named);
}

FrameSource::StartResult NetworkSource::Start(std::string& error)
{
    Stop();
    const std::optional<net::UniverseAddress> named = net::ParseUniverseAddress(FDevice, error);
    if (!named)
        return StartResult::CannotOpen;
    FReceiver = net::MakeUniverseReceiver(*named);
    // Comes before Open, so the receiver knows the bridge's own datagrams before it can take in a
    // packet.
    FReceiver->LeaveOut(FOwn);
    if (!FReceiver->Open(error)) {
        // Dropped so that a later Read returns false rather than using a receiver that never
        // opened.
        FReceiver.reset();
        return StartResult::CannotOpen;
    }
    // Named once open: the description says the address and port bound.
    FName = FReceiver->Description();
    return StartResult::Started;
}

bool NetworkSource::Read(const FrameSink& sink, std::chrono::milliseconds wait)
{
    if (!FReceiver)
        return false;
    const bool read = FReceiver->Receive(std::clamp(wait, std::chrono::milliseconds(0), MaxWait), sink);
    // Kept for LostText, which builds its message from it.
    if (!read)
        FError = FReceiver->Error();
    return read;
}

void NetworkSource::Stop()
{
    // Closed but not released, so the figures and refusals can still be asked for after reading
    // ends.
    if (FReceiver)
        FReceiver->Close();
}

std::optional<std::vector<SenderFigures>> NetworkSource::Senders() const
{
    std::vector<SenderFigures> senders;
    // An empty list, not nullopt: this kind of source has senders, even when none can be named
    // yet.
    if (!FReceiver)
        return senders;
    for (const net::SourceFigures& s : FReceiver->Sources(MonotonicNow())) {
        // A sender without a priority is given -1.
        senders.push_back({{PrintableText(s.name), s.id, s.priority ? int{*s.priority} : -1},
                           s.frames,
                           s.sequenceErrors,
                           s.state == net::SourceState::Lost,
                           s.state == net::SourceState::Terminated,
                           s.previewPackets,
                           s.ignoredFrames,
                           s.framesPerSecond});
    }
    return senders;
}

std::vector<RefusedCount> NetworkSource::Refused() const
{
    std::vector<RefusedCount> refused;
    if (FReceiver)
        for (const auto& [reason, count] : FReceiver->Refused())
            refused.push_back({reason, count});
    return refused;
}

std::vector<std::string> NetworkSource::TakeNews()
{
    return FReceiver ? FReceiver->TakeNews() : std::vector<std::string>{};
}

std::string NetworkSource::Notice() const
{
    return FReceiver ? FReceiver->SharedPortNotice() : std::string();
}
