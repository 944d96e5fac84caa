/*
 * Looks up the sockets on the listened port and reports only a change between shared and not
 * shared. FNotice is both the text and the remembered state: empty means not shared. Check does
 * nothing before Start or after Stop.
 */
#include "net/SharedPortWatch.h"

#include "os/UdpPortUsers.h"

#include <algorithm>

namespace net {

std::size_t SocketsTakingUnicastTo(const std::vector<UdpAddress>& bound, const UdpAddress& listened)
{
    // The any-address on either side overlaps every address of the family; two different specific
    // addresses on one port do not count.
    return static_cast<std::size_t>(std::count_if(bound.begin(), bound.end(), [&](const UdpAddress& socket) {
        return socket.family == listened.family && socket.port == listened.port &&
            (listened.IsAny() || socket.IsAny() || socket.bytes == listened.bytes);
    }));
}

SharedPortWatch::SharedPortWatch() : FLookup(UdpSocketsBoundTo) {}

std::optional<std::string> SharedPortWatch::Start(const UdpAddress& listened, std::string inFull,
                                                  std::chrono::microseconds now)
{
    FListened = listened;
    FInFull = std::move(inFull);
    FNotice.clear();
    return Look(now);
}

void SharedPortWatch::Stop()
{
    FListened.reset();
    FNotice.clear();
}

std::optional<std::string> SharedPortWatch::Check(std::chrono::microseconds now)
{
    if (!FListened || now - FLast < Period)
        return std::nullopt;
    return Look(now);
}

std::optional<std::string> SharedPortWatch::Look(std::chrono::microseconds now)
{
    // Set before the lookup, so a failed look also waits a full period before the next try.
    FLast = now;
    const std::optional<std::vector<UdpAddress>> bound = FLookup(FListened->family, FListened->port);
    if (!bound)
        return std::nullopt; // the system cannot tell: the last answer stands
    // The receiver's own socket is one of those counted, so sharing starts at two.
    const bool shared = SocketsTakingUnicastTo(*bound, *FListened) > 1;
    // Both sides true or both false means nothing changed, so there is nothing to say.
    if (shared == !FNotice.empty())
        return std::nullopt;
    const std::string port = "port " + std::to_string(FListened->port);
    if (!shared) {
        FNotice.clear();
        return port + " is no longer shared: every sender's unicast arrives here again";
    }
    const std::string to = FListened->IsAny() ? port + " of this machine" : FListened->Text();
    FNotice = port + " is shared with another socket on this machine: senders that send unicast to " + to +
        " may be missing here" + (FInFull.empty() ? "" : " (" + FInFull + " arrives in full)");
    return FNotice;
}

} // namespace net
