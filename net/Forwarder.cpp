/*
 * Wraps each frame of levels for every target's protocol and passes the datagrams to one shared
 * output. Frame, Tick and End walk the same senders; levels leave through SendFrame, which books
 * them with the sender's cap before Send hands over the bytes and counts the outcome. Keep-alive
 * and terminating datagrams go through SendAll and never touch the cap. NextDue only reports a
 * time: a held frame moves when Frame, Tick or End is called.
 */
#include "net/Forwarder.h"

#include "net/ArtNetPacket.h"
#include "net/SacnPacket.h"

namespace net {

std::optional<UdpAddress> ForwardDestination(const UniverseAddress& named, const std::optional<UdpAddress>& broadcast,
                                             std::string& error)
{
    // Port 0 means none was given, so the protocol's default port takes its place.
    const std::uint16_t port = named.port != 0    ? named.port
        : named.protocol == UniverseAddress::Sacn ? SacnPort
                                                  : ArtNetPort;
    if (!named.address.empty()) {
        auto to = UdpAddress::Parse(named.address, port);
        if (!to)
            error = "not an address: " + named.address;
        return to;
    }
    if (named.protocol == UniverseAddress::Sacn) {
        const auto group = SacnMulticastGroup(named.universe);
        return UdpAddress::V4(group[0], group[1], group[2], group[3], port);
    }
    if (!broadcast) {
        error = "an Art-Net target without an address goes to the broadcast address of --iface's interface: "
                "give --iface or the target's address";
        return std::nullopt;
    }
    // Only the host part of the broadcast address is used: the port it came with is overwritten.
    UdpAddress to = *broadcast;
    to.port = port;
    return to;
}

std::string ForwardTargetText(const ForwardTarget& target)
{
    const UniverseAddress& named = target.named;
    const std::string what = named.protocol == UniverseAddress::Sacn ? "sacn:" + std::to_string(named.universe)
                                                                     : "artnet:" + std::to_string(named.portAddress);
    return what + " to " + target.to.Text();
}

Forwarder::Forwarder(const std::vector<ForwardTarget>& targets, const SacnIdentity& identity, DatagramOutput& output,
                     Say say, std::optional<int> maxRate)
    : FOutput(output), FSay(std::move(say))
{
    for (const ForwardTarget& target : targets) {
        // The values follow the member order of Sender. Exactly one of sacn and artDmx is filled
        // afterwards, which lets the other methods choose the protocol by testing one of them.
        // Each target has its own cap, so one being held does not delay the others.
        Sender sender{target, std::nullopt, std::nullopt, RateCap(maxRate), false, {}, false};
        if (target.named.protocol == UniverseAddress::Sacn)
            sender.sacn.emplace(identity, target.named.universe);
        else
            sender.artDmx.emplace(target.named.portAddress);
        FSenders.push_back(std::move(sender));
    }
}

void Forwarder::Send(Sender& sender, std::span<const std::uint8_t> datagram)
{
    // FError is shared by all senders and holds this target's reason only until the next send.
    if (FOutput.Send(sender.target.to, datagram, FError)) {
        ++FSent;
        return;
    }
    ++FFailed;
    // The flag is never cleared: a target that recovers and fails again only adds to FFailed.
    if (!sender.failedBefore) {
        sender.failedBefore = true;
        FSay("cannot send " + ForwardTargetText(sender.target) + ": " + FError +
             " (said once; the forwarding goes on)");
    }
}

void Forwarder::SendAll(Sender& sender, const Datagrams& datagrams)
{
    for (const auto& datagram : datagrams)
        Send(sender, datagram);
}

void Forwarder::SendFrame(Sender& sender, std::span<const std::uint8_t> slots, std::chrono::microseconds now)
{
    // Booked before the send and whatever its outcome, so a failed send uses up the target's turn
    // too.
    sender.cap.Sent(now);
    // `slots` may view sender.heldSlots itself. Clearing the flag leaves those bytes in place, so
    // the span stays valid for the send below.
    sender.held = false;
    if (sender.sacn)
        Send(sender, sender.sacn->Frame(slots, now));
    else
        Send(sender, sender.artDmx->Frame(slots));
}

void Forwarder::SendHeldIfDue(Sender& sender, std::chrono::microseconds now)
{
    if (sender.held && sender.cap.Allows(now))
        SendFrame(sender, sender.heldSlots, now);
}

void Forwarder::Frame(std::span<const std::uint8_t> slots, std::chrono::microseconds now)
{
    for (Sender& sender : FSenders) {
        // Skipped before the held frame is looked at: an empty frame neither releases nor replaces
        // what an ArtDmx target holds.
        if (sender.artDmx && slots.empty())
            continue;
        // A held frame that came due while the loop was busy goes out first,
        // as it would have at its time: the newer frame must not replace it.
        SendHeldIfDue(sender, now);
        // Asked anew, since a held frame just sent has moved the schedule. At 40 a second the
        // spacing is 25000 us and the allowance 12500: after a frame at 0, one at 10000 is held;
        // one at 20000 first releases it, the next due time becomes 50000, and the newer frame is
        // held until 37500.
        if (sender.cap.Allows(now)) {
            SendFrame(sender, slots, now);
        } else {
            sender.held = true;
            sender.heldSlots.assign(slots.begin(), slots.end());
        }
    }
}

void Forwarder::Tick(std::chrono::microseconds now)
{
    for (Sender& sender : FSenders) {
        // Before Due, so that the sACN stream already knows of this frame when asked what else it
        // owes.
        SendHeldIfDue(sender, now);
        if (sender.sacn)
            SendAll(sender, sender.sacn->Due(now));
    }
}

std::optional<std::chrono::microseconds> Forwarder::NextDue() const
{
    std::optional<std::chrono::microseconds> due;
    for (const Sender& sender : FSenders) {
        // Asked with the earliest time there is: the answer is the time the
        // cap allows, whenever that is.
        if (sender.held) {
            // A held sender's cap has a due time, because a cap without one allows every frame.
            const auto at = sender.cap.NextAllowed(std::chrono::microseconds::min());
            due = due ? std::min(*due, at) : at;
        }
    }
    return due;
}

void Forwarder::End(std::chrono::microseconds now)
{
    for (Sender& sender : FSenders) {
        // The line's last frame goes out even when the cap held it: a run
        // that ends is no burst, and receivers keep the levels the line
        // ended with.
        if (sender.held)
            SendFrame(sender, sender.heldSlots, now);
        // After the held frame, since the terminating packets close the stream.
        if (sender.sacn)
            SendAll(sender, sender.sacn->End());
    }
    // Last, so that the figures include the sends made just above.
    if (FFailed > 0)
        FSay(std::to_string(FFailed) + " of " + std::to_string(FSent + FFailed) + " datagrams could not be sent");
}

} // namespace net
