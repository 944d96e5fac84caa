/*
 * Runs the receive loop that both protocols share. Receive drains the listener, counts what is too
 * long or the bridge's own, and passes the rest to the protocol's Take. Hand then turns the
 * verdict on a packet into a delivered frame, a counted refusal or nothing, and Deliver calls the
 * sink before Receive goes on to the next datagram.
 */
#include "net/UniverseReceiver.h"

#include "net/ArtNetReceiver.h"
#include "net/SacnReceiver.h"
#include "text/PrintableText.h"
#include "os/MonotonicClock.h"

#include <algorithm>

namespace net {

bool UniverseReceiver::Open(std::string& error)
{
    // Cleared before the attempt, so a failed reopening leaves no news from the earlier one. The
    // refusal counts carry on.
    FPortWatch.Stop();
    FNews.clear();
    if (!FListener.Open(FPlace, error))
        return false;
    // Comes after the bind, because a port of 0 becomes a real number only then.
    if (auto news = FPortWatch.Start(FListener.Address(), FListener.ArrivesInFull(), MonotonicNow()))
        FNews.push_back(std::move(*news));
    return true;
}

bool UniverseReceiver::Receive(std::chrono::milliseconds timeout, const FrameSink& sink)
{
    // Done before the wait, so a quiet network does not hold up the news.
    if (FListener.IsOpen())
        if (auto news = FPortWatch.Check(MonotonicNow()))
            FNews.push_back(std::move(*news));
    Listener::Datagram datagram;
    // Only the first pass waits; later ones take what is already queued. With <= that makes at
    // most 257 datagrams, and those not for us use up passes too.
    for (int taken = 0; taken <= MaxDatagramsPerReceive; ++taken) {
        switch (FListener.Receive(taken == 0 ? timeout : std::chrono::milliseconds(0), datagram)) {
        case Listener::Result::Timeout:
            return true;
        case Listener::Result::Error:
            return false;
        case Listener::Result::NotForUs:
            break;
        case Listener::Result::Truncated:
            CountRefused("too long");
            break;
        case Listener::Result::Datagram:
            // The bridge's sockets send nothing but what it forwards.
            if (FOwn.SentFrom(datagram.from))
                CountRefused(OwnPackets);
            else
                Take(MonotonicNow(), datagram, sink);
            break;
        }
    }
    return true;
}

void UniverseReceiver::CountRefused(std::string_view reason)
{
    // A linear search over a vector keeps the reasons in the order they first came up.
    const auto found =
        std::find_if(FRefused.begin(), FRefused.end(), [&](const auto& counted) { return counted.first == reason; });
    if (found != FRefused.end())
        ++found->second;
    else
        FRefused.emplace_back(std::string(reason), 1);
}

std::unique_ptr<UniverseReceiver> MakeUniverseReceiver(const UniverseAddress& named)
{
    if (named.protocol == UniverseAddress::Sacn)
        return std::make_unique<SacnReceiver>(named);
    return std::make_unique<ArtNetReceiver>(named);
}

void UniverseReceiver::Hand(std::chrono::microseconds time, const Receipt& receipt, const MergedSender& sender,
                            std::uint8_t startCode, std::span<const std::uint8_t> slots, int priority,
                            const FrameSink& sink)
{
    switch (receipt.verdict) {
    // The merged frame replaces the packet's own slots and sender; its priority, when it has one,
    // wins over the packet's.
    case Verdict::Levels:
        Deliver(time, 0, receipt.frame->slots, receipt.frame->sources,
                receipt.frame->priority ? int{*receipt.frame->priority} : priority, sink);
        break;
    case Verdict::OtherStartCode:
        Deliver(time, startCode, slots, {&sender, 1}, priority, sink);
        break;
    case Verdict::OtherUniverse:
        CountRefused("another universe");
        break;
    case Verdict::TooManySources:
        CountRefused("too many sources");
        break;
    case Verdict::SequenceError: // counted by the sender
    case Verdict::Terminated:
    case Verdict::Preview:
    case Verdict::ThirdSender:
        break;
    }
}

void UniverseReceiver::Deliver(std::chrono::microseconds time, std::uint8_t startCode,
                               std::span<const std::uint8_t> slots, std::span<const MergedSender> senders,
                               int priority, const FrameSink& sink)
{
    // Every origin gets the frame's one priority, and the next delivery overwrites them all.
    FOrigins.resize(senders.size());
    for (std::size_t i = 0; i < senders.size(); ++i) {
        FOrigins[i].name = PrintableText(senders[i].name);
        FOrigins[i].id = senders[i].id;
        FOrigins[i].priority = priority;
    }
    sink(DmxFrame{time, 0, startCode, slots, FOrigins});
}

} // namespace net
