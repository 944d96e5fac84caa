// The bridge's sending half: every frame of levels read from the line goes
// out at once to each target, as sACN (with the keep-alive and the
// terminating packets of its stream) or as ArtDmx, as long as the target's
// rate cap allows; a frame over the cap is held until it is due, and a newer
// frame replaces it. It only sends; nothing it could receive is read. A send
// that fails is counted and said once per target, and the forwarding goes on.
#pragma once

#include "net/ArtDmxStream.h"
#include "net/DatagramOutput.h"
#include "net/RateCap.h"
#include "net/UniverseAddress.h"
#include "net/SacnStream.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace net {

// One --forward target: what it sends (the protocol and the universe or
// Port-Address of `named`) and where its datagrams go.
struct ForwardTarget {
    UniverseAddress named;
    UdpAddress to;
};

// Where a target's datagrams go: the address and port it names; without an
// address an sACN universe goes to its multicast group and an Art-Net
// Port-Address to `broadcast` (the broadcast address of the chosen
// interface), none without it (`error` says so).
std::optional<UdpAddress> ForwardDestination(const UniverseAddress& named, const std::optional<UdpAddress>& broadcast,
                                             std::string& error);

// "sacn:7 to 127.0.0.1:5568", for messages.
std::string ForwardTargetText(const ForwardTarget& target);

class Forwarder {
public:
    using Say = std::function<void(const std::string&)>;

    // Sends through `output`, which must outlive the forwarder, at most
    // `maxRate` frames a second to each target (none: the top rate of a DMX
    // line of 512 slots, about 44); `say` gets each message once.
    Forwarder(const std::vector<ForwardTarget>& targets, const SacnIdentity& identity, DatagramOutput& output, Say say,
              std::optional<int> maxRate = std::nullopt);

    // A frame of levels (start code 0) read at `now`: out to every target at
    // once, or held for a target whose cap it is over. ArtDmx cannot carry a
    // frame without slots; sACN can.
    void Frame(std::span<const std::uint8_t> slots, std::chrono::microseconds now);
    // What is due at `now` without a frame: a held frame whose time has come,
    // sACN's keep-alive, or its three terminating packets once the line has
    // been gone 2.5 s.
    void Tick(std::chrono::microseconds now);
    // When the earliest held frame is due (Tick sends it); none while no
    // frame is held.
    std::optional<std::chrono::microseconds> NextDue() const;
    // The run ends at `now`: a frame still held goes out (the line's last
    // levels), then the terminating packets of every live sACN stream, and a
    // word on the sends that failed, if any.
    void End(std::chrono::microseconds now);

    std::uint64_t Sent() const { return FSent; }
    std::uint64_t Failed() const { return FFailed; }

private:
    struct Sender {
        ForwardTarget target;
        std::optional<SacnStream> sacn;
        std::optional<ArtDmxStream> artDmx;
        RateCap cap;
        bool held = false;
        std::vector<std::uint8_t> heldSlots; // the newest frame over the cap
        bool failedBefore = false;
    };
    void SendFrame(Sender& sender, std::span<const std::uint8_t> slots, std::chrono::microseconds now);
    void SendHeldIfDue(Sender& sender, std::chrono::microseconds now);
    void Send(Sender& sender, std::span<const std::uint8_t> datagram);
    void SendAll(Sender& sender, const Datagrams& datagrams);

    std::vector<Sender> FSenders;
    DatagramOutput& FOutput;
    Say FSay;
    std::uint64_t FSent = 0;
    std::uint64_t FFailed = 0;
    std::string FError; // the last send's error, kept to spare its allocation
};

} // namespace net
