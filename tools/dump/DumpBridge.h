// lumivane-dump as a bridge: the sockets and the forwarder that send every
// frame of levels to the --forward targets, with this machine's CID, the
// source name and the priority the options give.
#pragma once

#include "net/Forwarder.h"
#include "net/OwnDatagrams.h"
#include "net/UdpOutput.h"
#include "tools/dump/DumpOptions.h"

#include <functional>
#include <optional>
#include <string>

struct DumpBridge {
    net::UdpOutput output;
    std::optional<net::Forwarder> forwarder; // none without --forward
    net::OwnDatagrams own; // what it sends, for the source to leave out
};

// "Lumivane on <host name>", or "Lumivane" where the system names no host.
std::string DefaultSourceName();

enum class BridgeStart {
    Started, // or nothing to start, without --forward
    Refused, // the targets make no bridge (exit 2)
    Failed, // the machine cannot make it (exit 1)
};

// Opens the bridge the options ask for; nothing without --forward. The CID
// comes from `settingsFile`. Refused with `error` when a target is named
// twice or the universe -d reads would receive it (the bridge would read
// back what it sends). Failed with `error` when --iface names no address of
// this machine, its interface has no broadcast address an Art-Net target
// needs, or a socket cannot be had. `say` gets the messages of the run (a
// CID replaced, a target that cannot be sent to).
BridgeStart StartBridge(const DumpOptions& options, const std::string& settingsFile,
                        const std::function<void(const std::string&)>& say, DumpBridge& bridge, std::string& error);
