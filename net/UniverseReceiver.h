// A receiver of one network universe: listens where it is told, decodes
// every datagram, refuses and counts what is not a packet of its universe,
// and hands each frame it takes to a sink with its sender. It owns its
// socket and its universe's state. Nothing it receives changes a setting or
// goes anywhere but to the sink; the only datagram it sends is Art-Net's
// answer to a poll (ArtNetReceiver).
#pragma once

#include "line/DmxFrame.h"
#include "net/Listener.h"
#include "net/OwnDatagrams.h"
#include "net/ReceivedUniverse.h"
#include "net/SharedPortWatch.h"
#include "net/UniverseAddress.h"
#include "net/SourceFigures.h"
#include "net/SourceTable.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// The reason what the bridge of this run sent is refused under.
inline constexpr std::string_view OwnPackets = "own packets";


class UniverseReceiver {
public:
    // A receive takes at most this many datagrams after the first that came,
    // so that a flood cannot keep it from returning.
    static constexpr int MaxDatagramsPerReceive = 256;

    // `universeName` as UniverseName gives it ("sACN universe 7").
    UniverseReceiver(ListenPlace place, std::string universeName)
        : FPlace(std::move(place)), FUniverseName(std::move(universeName))
    {}
    virtual ~UniverseReceiver() = default;
    UniverseReceiver(const UniverseReceiver&) = delete;
    UniverseReceiver& operator=(const UniverseReceiver&) = delete;

    // Binds and joins; false with `error` ("cannot listen on ...: ...").
    // Then looks whether another socket shares the port.
    bool Open(std::string& error);
    // What the bridge of this run sends: refused as "own packets".
    void LeaveOut(OwnDatagrams own) { FOwn = std::move(own); }
    // Closes the socket; the notice stays as last found, for a summary.
    void Close() { FListener.Close(); }
    // Waits up to `timeout` for a datagram and takes it and those that came
    // with it; each frame goes to `sink`, stamped with the time the datagram
    // was taken, with the senders whose levels it holds. False when the socket failed
    // (Error() says why).
    bool Receive(std::chrono::milliseconds timeout, const FrameSink& sink);
    const std::string& Error() const { return FListener.Error(); }

    // "sACN universe 7 on 127.0.0.1:5568", with the port bound once open.
    std::string Description() const { return FUniverseName + " on " + Where(); }
    // Every sender heard, lost and terminated ones included, at `now`.
    virtual std::vector<SourceFigures> Sources(std::chrono::microseconds now) = 0;
    // Datagrams refused so far, by reason, in the order of the reasons' first
    // refusal.
    const std::vector<std::pair<std::string, std::uint64_t>>& Refused() const { return FRefused; }
    // The address and port listened on (the port the system picked for 0).
    const std::string& Where() const { return FListener.Where(); }
    std::uint16_t Port() const { return FListener.Address().port; }

    // The lines to say since the last call: the port became shared with
    // another socket on this machine (at open, or as a receive found), or no
    // longer is. A receive looks every SharedPortWatch::Period.
    std::vector<std::string> TakeNews() { return std::exchange(FNews, {}); }
    // While the port is shared: which senders may be missing; empty otherwise.
    const std::string& SharedPortNotice() const { return FPortWatch.Notice(); }

protected:
    // One datagram that came at `time`.
    virtual void Take(std::chrono::microseconds time, const Listener::Datagram& datagram, const FrameSink& sink) = 0;
    void CountRefused(std::string_view reason);
    // What the universe made of a packet from `sender` of `startCode` and
    // `slots` at `priority` (sACN's; -1 for none), taken at `time`: a frame
    // of levels goes to `sink` with the senders merged into it, a packet of
    // another start code as its sender sent it; what was refused is counted.
    void Hand(std::chrono::microseconds time, const Receipt& receipt, const MergedSender& sender,
              std::uint8_t startCode, std::span<const std::uint8_t> slots, int priority, const FrameSink& sink);
    Listener& Socket() { return FListener; }
    const OwnDatagrams& Own() const { return FOwn; }

private:
    ListenPlace FPlace;
    std::string FUniverseName;
    Listener FListener;
    OwnDatagrams FOwn;
    std::vector<std::pair<std::string, std::uint64_t>> FRefused;
    SharedPortWatch FPortWatch;
    std::vector<std::string> FNews;
    // Hands `sink` a frame whose levels are those of `senders`, their names
    // made printable.
    void Deliver(std::chrono::microseconds time, std::uint8_t startCode, std::span<const std::uint8_t> slots,
                 std::span<const MergedSender> senders, int priority, const FrameSink& sink);

    std::vector<FrameOrigin> FOrigins; // the senders of the frame delivered last; kept for their room
};

// The receiver `named` names (sACN or Art-Net), not yet open.
std::unique_ptr<UniverseReceiver> MakeUniverseReceiver(const UniverseAddress& named);

} // namespace net
