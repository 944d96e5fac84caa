#include "net/Forwarder.h"

#include "net/ArtNetPacket.h"
#include "net/SacnPacket.h"

namespace net {

std::optional<UdpAddress> ForwardDestination(const NetSpec& spec, const std::optional<UdpAddress>& broadcast,
                                             std::string& error)
{
    const std::uint16_t port = spec.port != 0 ? spec.port : spec.protocol == NetSpec::Sacn ? SacnPort : ArtNetPort;
    if (!spec.address.empty()) {
        auto to = UdpAddress::Parse(spec.address, port);
        if (!to)
            error = "not an address: " + spec.address;
        return to;
    }
    if (spec.protocol == NetSpec::Sacn) {
        const auto group = SacnMulticastGroup(spec.universe);
        return UdpAddress::V4(group[0], group[1], group[2], group[3], port);
    }
    if (!broadcast) {
        error = "an Art-Net target without an address goes to the broadcast address of --iface's interface: "
                "give --iface or the target's address";
        return std::nullopt;
    }
    UdpAddress to = *broadcast;
    to.port = port;
    return to;
}

std::string ForwardTargetText(const ForwardTarget& target)
{
    const NetSpec& spec = target.spec;
    const std::string what = spec.protocol == NetSpec::Sacn ? "sacn:" + std::to_string(spec.universe)
                                                            : "artnet:" + std::to_string(spec.portAddress);
    return what + " to " + target.to.Text();
}

Forwarder::Forwarder(const std::vector<ForwardTarget>& targets, const SacnIdentity& identity, DatagramOutput& output,
                     Say say)
    : FOutput(output), FSay(std::move(say))
{
    for (const ForwardTarget& target : targets) {
        Sender sender;
        sender.target = target;
        if (target.spec.protocol == NetSpec::Sacn)
            sender.sacn.emplace(identity, target.spec.universe);
        else
            sender.artDmx.emplace(target.spec.portAddress);
        FSenders.push_back(std::move(sender));
    }
}

void Forwarder::Send(Sender& sender, std::span<const std::uint8_t> datagram)
{
    if (FOutput.Send(sender.target.to, datagram, FError)) {
        ++FSent;
        return;
    }
    ++FFailed;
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

void Forwarder::Frame(std::span<const std::uint8_t> slots, std::chrono::microseconds now)
{
    for (Sender& sender : FSenders) {
        if (sender.sacn)
            Send(sender, sender.sacn->Frame(slots, now));
        else if (!slots.empty())
            Send(sender, sender.artDmx->Frame(slots));
    }
}

void Forwarder::Tick(std::chrono::microseconds now)
{
    for (Sender& sender : FSenders) {
        if (sender.sacn)
            SendAll(sender, sender.sacn->Due(now));
    }
}

void Forwarder::End()
{
    for (Sender& sender : FSenders) {
        if (sender.sacn)
            SendAll(sender, sender.sacn->End());
    }
    if (FFailed > 0)
        FSay(std::to_string(FFailed) + " of " + std::to_string(FSent + FFailed) + " datagrams could not be sent");
}

} // namespace net
