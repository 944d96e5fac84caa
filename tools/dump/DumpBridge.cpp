/*
 * Turns the --forward options into a sender ready to run. Each named universe is resolved to a
 * destination and checked against the targets accepted before it and against the universe read
 * with -d; the sockets are opened and the forwarder built once the whole list has passed. What
 * identifies the bridge's own datagrams is gathered in `own`, which RunDump hands to the frame
 * source before starting it.
 */
#include "tools/dump/DumpBridge.h"

#include "net/ReadBack.h"
#include "os/HostName.h"
#include "source/NetworkSource.h"
#include "tools/dump/ForwardCid.h"

#include <algorithm>
#include <vector>

std::string DefaultSourceName()
{
    const std::string host = HostName();
    return host.empty() ? "Lumivane" : "Lumivane on " + host;
}

namespace {

// The interface --iface names: its address, and its broadcast address when
// it has one.
struct Interface {
    std::optional<UdpAddress> address;
    std::optional<UdpAddress> broadcast;
};

bool FindInterface(const std::string& iface, Interface& found, std::string& error)
{
    // Without --iface both addresses stay empty and this still succeeds, so an empty `address`
    // later means that no interface was chosen.
    if (iface.empty())
        return true;
    const auto address = UdpAddress::Parse(iface);
    // Text that is no address ends up like an address no interface has: `known` stays empty and
    // the same message is given.
    const auto known = address ? FindInterfaceAddress(*address) : std::nullopt;
    if (!known) {
        error = "--iface " + iface + ": no network interface of this machine has that address";
        return false;
    }
    found.address = address;
    found.broadcast = known->broadcast;
    return true;
}

// A target the run would send to twice, or whose datagrams the universe
// read with -d would receive: `error` names it.
bool RefuseTarget(const DumpOptions& options, const std::vector<net::ForwardTarget>& targets,
                  const net::ForwardTarget& target, const std::vector<InterfaceAddress>& interfaces, std::string& error)
{
    const std::string named = "--forward " + net::ForwardTargetText(target);
    // All four must match. Universes 1 and 2 sent to the same host are two targets, while universe
    // 1 named twice for that host is a repeat.
    const bool twice = std::any_of(targets.begin(), targets.end(), [&](const net::ForwardTarget& other) {
        return other.named.protocol == target.named.protocol && other.named.universe == target.named.universe &&
            other.named.portAddress == target.named.portAddress && other.to == target.to;
    });
    if (twice) {
        error = named + " is named twice: every packet would go out twice";
        return true;
    }
    std::string ignored;
    // Where -d names no network universe, or one that does not parse, `read` stays empty and only
    // the check for repeats applies.
    const auto read = IsNetworkName(options.device) ? net::ParseUniverseAddress(options.device, ignored) : std::nullopt;
    if (read && net::ReadsBack(*read, target, interfaces)) {
        error = named + " is received by -d " + options.device +
            ": the bridge would read back and send again what it sends";
        return true;
    }
    return false;
}

} // namespace

BridgeStart StartBridge(const DumpOptions& options, const std::string& settingsFile,
                        const std::function<void(const std::string&)>& say, DumpBridge& bridge, std::string& error)
{
    if (options.forward.empty())
        return BridgeStart::Started;
    Interface iface;
    if (!FindInterface(options.iface, iface, error))
        return BridgeStart::Failed;
    const std::vector<InterfaceAddress> interfaces = ListInterfaceAddresses();
    std::vector<net::ForwardTarget> targets;
    std::vector<UdpAddress> destinations;
    for (const net::UniverseAddress& named : options.forward) {
        auto to = net::ForwardDestination(named, iface.broadcast, error);
        if (!to) {
            // Replaces the text from ForwardDestination when the chosen interface lacks a
            // broadcast address; without --iface that text stands.
            if (iface.address && !iface.broadcast)
                error = "--iface " + options.iface + ": its interface has no broadcast address for Art-Net";
            return BridgeStart::Failed;
        }
        const net::ForwardTarget target{named, *to};
        // Must come before the target joins the list, or it would match itself. Given A, B, A, the
        // third is refused.
        if (RefuseTarget(options, targets, target, interfaces, error))
            return BridgeStart::Refused;
        targets.push_back(target);
        destinations.push_back(*to);
    }
    // Comes after the loop, so a refused target ends the run before a socket is opened or KeptCid
    // is called.
    if (!bridge.output.Open(destinations, iface.address, error))
        return BridgeStart::Failed;
    const net::SacnIdentity identity{KeptCid(settingsFile, say),
                                     options.sourceName.empty() ? DefaultSourceName() : options.sourceName,
                                     static_cast<std::uint8_t>(options.priority)};
    bridge.forwarder.emplace(targets, identity, bridge.output, say, options.maxRate);
    bridge.own.cid = identity.cid;
    // Targets of another protocol add no universe here.
    for (const net::ForwardTarget& target : targets) {
        if (target.named.protocol == net::UniverseAddress::Sacn)
            bridge.own.sacnUniverses.push_back(target.named.universe);
    }
    bridge.own.senders = bridge.output.SendingFrom();
    return BridgeStart::Started;
}
