#include "tools/dump/DumpBridge.h"

#include "os/HostName.h"
#include "tools/dump/ForwardCid.h"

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
    if (iface.empty())
        return true;
    const auto address = UdpAddress::Parse(iface);
    const auto known = address ? FindInterfaceAddress(*address) : std::nullopt;
    if (!known) {
        error = "--iface " + iface + ": no network interface of this machine has that address";
        return false;
    }
    found.address = address;
    found.broadcast = known->broadcast;
    return true;
}

} // namespace

bool StartBridge(const DumpOptions& options, const std::string& settingsFile,
                 const std::function<void(const std::string&)>& say, DumpBridge& bridge, std::string& error)
{
    if (options.forward.empty())
        return true;
    Interface iface;
    if (!FindInterface(options.iface, iface, error))
        return false;
    std::vector<net::ForwardTarget> targets;
    std::vector<UdpAddress> destinations;
    for (const net::UniverseAddress& named : options.forward) {
        auto to = net::ForwardDestination(named, iface.broadcast, error);
        if (!to) {
            if (iface.address && !iface.broadcast)
                error = "--iface " + options.iface + ": its interface has no broadcast address for Art-Net";
            return false;
        }
        targets.push_back({named, *to});
        destinations.push_back(*to);
    }
    if (!bridge.output.Open(destinations, iface.address, error))
        return false;
    const net::SacnIdentity identity{KeptCid(settingsFile, say),
                                     options.sourceName.empty() ? DefaultSourceName() : options.sourceName,
                                     static_cast<std::uint8_t>(options.priority)};
    bridge.forwarder.emplace(targets, identity, bridge.output, say);
    return true;
}
