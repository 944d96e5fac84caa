// What UdpSocket.h does the same on every system without a system call. The
// system's calls are in UdpSocket_linux.cpp and UdpSocket_windows.cpp, and
// those both systems name alike in UdpSocketCalls.h, which both include.
#include "os/UdpSocket.h"

#include <utility>

UdpSocket::~UdpSocket()
{
    Close();
}

// The source is left with -1, so its destructor does not close the handle that now belongs to this
// object.
UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : FHandle(std::exchange(other.FHandle, -1)), FLocal(other.FLocal), FError(std::move(other.FError))
{}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept
{
    // Without this check a self-assignment would close the socket it is meant to keep.
    if (this != &other) {
        Close();
        FHandle = std::exchange(other.FHandle, -1);
        FLocal = other.FLocal;
        FError = std::move(other.FError);
    }
    return *this;
}

bool UdpSocket::Open(const UdpAddress& local)
{
    Close();
    FError.clear();
    const std::string what = "cannot listen on " + local.Text();
    // OpenUnbound cleans up after itself, so FailClosed runs only when Bind failed and the new
    // socket is still open.
    return OpenUnbound(local, what) && (Bind(local) || FailClosed(what));
}

void UdpSocket::Close()
{
    // The handle is forgotten as it is handed over, so a second Close does nothing. FLocal and
    // FError keep their values.
    if (FHandle != -1)
        CloseSystemSocket(std::exchange(FHandle, -1));
}

bool UdpSocket::IsOpen() const
{
    return FHandle != -1;
}

bool UdpSocket::FailWith(const std::string& what, const std::string& reason)
{
    FError = what + ": " + reason;
    return false;
}

bool UdpSocket::FailClosed(const std::string& what)
{
    // The reason is read before closing, since the close is a system call too and may replace the
    // system's last error.
    Fail(what);
    Close();
    return false;
}

bool UdpSocket::JoinGroup(const UdpAddress& group, const UdpAddress& interfaceAddress)
{
    return SetGroup(true, group, interfaceAddress);
}

bool UdpSocket::LeaveGroup(const UdpAddress& group, const UdpAddress& interfaceAddress)
{
    return SetGroup(false, group, interfaceAddress);
}

bool UdpSocket::SetGroup(bool join, const UdpAddress& group, const UdpAddress& interfaceAddress)
{
    const std::string what =
        std::string(join ? "cannot join " : "cannot leave ") + group.HostText() + " on " + interfaceAddress.HostText();
    // These checks come before any membership call and give their own reasons through FailWith, as
    // there is no system error to report.
    if (!group.IsMulticast())
        return FailWith(what, "not a multicast group");
    if (group.family != FLocal.family || interfaceAddress.family != FLocal.family)
        return FailWith(what, FLocal.family == UdpFamily::V4 ? "the socket is IPv4" : "the socket is IPv6");
    // Holds 0 for an any-address, which leaves the choice to the system; it is empty only when no
    // interface matches.
    const auto index = InterfaceIndexOf(interfaceAddress);
    if (!index)
        return FailWith(what, "no interface has this address");
    return SetMembership(join, group, interfaceAddress, *index, what);
}

bool UdpSocket::SetMulticastInterface(const UdpAddress& interfaceAddress)
{
    const std::string what = "cannot send multicast from " + interfaceAddress.HostText();
    // IPv4 names the interface by its address; IPv6 by its index.
    std::uint32_t index = 0;
    if (FLocal.family == UdpFamily::V6) {
        const auto found = InterfaceIndexOf(interfaceAddress);
        if (!found)
            return FailWith(what, "no interface has this address");
        index = *found;
    }
    return SetSendingInterface(interfaceAddress, index, what);
}

std::optional<InterfaceAddress> FindInterfaceAddress(const UdpAddress& local)
{
    for (const InterfaceAddress& entry : ListInterfaceAddresses()) {
        // Port and scope id are not compared. If two interfaces have the same link-local address,
        // the first one listed is returned.
        if (entry.address.family == local.family && entry.address.bytes == local.bytes)
            return entry;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> InterfaceIndexOf(const UdpAddress& local)
{
    // Answered before the lookup, which searches for an interface's own address. The 0 is a found
    // result, unlike the empty one below.
    if (local.IsAny())
        return 0;
    const auto entry = FindInterfaceAddress(local);
    if (!entry)
        return std::nullopt;
    return entry->index;
}

std::optional<UdpAddress> BroadcastAddressOf(const UdpAddress& local)
{
    const auto entry = FindInterfaceAddress(local);
    // Also empty for an interface without a broadcast address, not only for an unknown `local`.
    if (!entry || !entry->broadcast)
        return std::nullopt;
    UdpAddress broadcast = *entry->broadcast;
    // Listed addresses carry port 0, so the caller's port is put in to make a complete
    // destination.
    broadcast.port = local.port;
    return broadcast;
}
