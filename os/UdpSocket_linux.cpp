/*
 * Gives UdpSocket its Linux system calls: opening, sending, a timed receive and the interface
 * list. OpenUnbound puts the descriptor in FHandle, Bind fills FLocal, and Receive takes the port
 * of each datagram's destination from there, so binding comes before receiving. Failing calls
 * leave their reason in errno, which Fail turns into text.
 */
#include "os/UdpSocket.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "os/UdpSocketCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

bool UdpSocket::OpenUnbound(const UdpAddress& local, const std::string& what)
{
    const bool v4 = local.family == UdpFamily::V4;
    // SOCK_CLOEXEC applies from the moment of creation, so a program started by another thread in
    // between cannot inherit the socket.
    const int fd = socket(v4 ? AF_INET : AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0)
        return Fail(what);
    FHandle = fd;
    // Reuse: SO_REUSEADDR lets programs that set only it share the port,
    // SO_REUSEPORT lets every socket of this user bind it alongside.
    // The destination of each datagram comes with it (IP_PKTINFO). Groups
    // reach only the sockets that joined them, not every socket on their
    // port (IP_MULTICAST_ALL is on by default; its IPv6 twin came with Linux
    // 4.20, so an older kernel's refusal is let pass).
    const bool set = SetOption(fd, SOL_SOCKET, SO_REUSEADDR, 1) && SetOption(fd, SOL_SOCKET, SO_REUSEPORT, 1) &&
        (v4 ? SetOption(fd, IPPROTO_IP, IP_PKTINFO, 1) && SetOption(fd, IPPROTO_IP, IP_MULTICAST_ALL, 0)
            : SetOption(fd, IPPROTO_IPV6, IPV6_V6ONLY, 1) && SetOption(fd, IPPROTO_IPV6, IPV6_RECVPKTINFO, 1));
    if (!v4)
        SetOption(fd, IPPROTO_IPV6, IPV6_MULTICAST_ALL, 0);
    return set || FailClosed(what);
}

void UdpSocket::CloseSystemSocket(std::intptr_t handle)
{
    // Not repeated on EINTR: Linux has freed the descriptor by then, and its number may already
    // belong to another thread's file.
    close(Native(handle));
}

bool UdpSocket::SendTo(std::span<const std::uint8_t> datagram, const UdpAddress& to)
{
    const UdpSockaddr address = ToSockaddr(to);
    ssize_t sent;
    do {
        sent = sendto(Native(FHandle), datagram.data(), datagram.size(), 0, address.Get(),
                      static_cast<socklen_t>(address.size));
    } while (sent < 0 && errno == EINTR);
    return sent >= 0 || Fail("cannot send to " + to.Text());
}

namespace {

// The datagram's destination from its IP_PKTINFO / IPV6_PKTINFO.
std::optional<UdpAddress> Destination(msghdr& message, std::uint16_t port)
{
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        UdpAddress to;
        // The packet info carries an address but no port, so the port is the one the socket is
        // bound to.
        to.port = port;
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            in_pktinfo info;
            // Copied out, as CMSG_DATA need not be aligned for the structure.
            std::memcpy(&info, CMSG_DATA(c), sizeof info);
            // The family is left as UdpAddress starts out, so this branch relies on that being V4.
            std::memcpy(to.bytes.data(), &info.ipi_addr, 4);
            return to;
        }
        if (c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_PKTINFO) {
            in6_pktinfo info;
            std::memcpy(&info, CMSG_DATA(c), sizeof info);
            to.family = UdpFamily::V6;
            std::memcpy(to.bytes.data(), &info.ipi6_addr, 16);
            return to;
        }
    }
    return std::nullopt;
}

} // namespace

UdpReceived UdpSocket::Receive(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    UdpReceived received;
    const std::string what = "cannot receive on " + FLocal.Text();
    if (FHandle == -1) {
        // No system call has failed yet, so errno is set by hand for Fail to read.
        errno = EBADF;
        Fail(what);
        received.status = UdpReceiveStatus::Error;
        return received;
    }
    // Fixed once, so rounds that yield no datagram do not lengthen the wait.
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        // Rounded up: 0.4 ms left becomes 1, where rounding down would give poll 0 and end the
        // wait early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd waiting{Native(FHandle), POLLIN, 0};
        // A negative timeout would make poll wait without end, so a passed deadline counts as 0.
        const int ready = poll(&waiting, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready == 0 || (ready < 0 && errno == EINTR))
            return received; // Timeout
        if (ready < 0)
            break;
        sockaddr_storage from{};
        iovec part{buffer.data(), buffer.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in6_pktinfo))];
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // What poll reported can be outdated by now; without MSG_DONTWAIT the call could then
        // block past the deadline.
        const ssize_t size = recvmsg(Native(FHandle), &message, MSG_DONTWAIT);
        if (size < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            continue; // taken back (a bad checksum): wait for the rest of the time
        if (size < 0 && errno == EINTR)
            return received;
        if (size < 0)
            break;
        received.status = (message.msg_flags & MSG_TRUNC) ? UdpReceiveStatus::Truncated : UdpReceiveStatus::Datagram;
        received.size = static_cast<std::size_t>(size);
        received.from = FromSockaddr(reinterpret_cast<const sockaddr*>(&from));
        received.to = Destination(message, FLocal.port);
        return received;
    }
    Fail(what);
    received.status = UdpReceiveStatus::Error;
    return received;
}

bool UdpSocket::Fail(const std::string& what)
{
    return FailWith(what, std::strerror(errno));
}

std::vector<InterfaceAddress> ListInterfaceAddresses()
{
    std::vector<InterfaceAddress> list;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0)
        return list;
    for (const ifaddrs* entry = all; entry; entry = entry->ifa_next) {
        // Entries may have no address, or a link-layer one. An interface with several IP addresses
        // yields one item for each.
        if (!entry->ifa_addr || (entry->ifa_addr->sa_family != AF_INET && entry->ifa_addr->sa_family != AF_INET6))
            continue;
        InterfaceAddress item;
        item.name = entry->ifa_name;
        item.index = if_nametoindex(entry->ifa_name);
        item.address = FromSockaddr(entry->ifa_addr);
        item.address.port = 0;
        item.up = entry->ifa_flags & IFF_UP;
        item.loopback = entry->ifa_flags & IFF_LOOPBACK;
        item.multicast = entry->ifa_flags & IFF_MULTICAST;
        // ifa_broadaddr shares its storage with a point-to-point peer's address; IFF_BROADCAST
        // tells which one it holds.
        if ((entry->ifa_flags & IFF_BROADCAST) && entry->ifa_broadaddr && entry->ifa_broadaddr->sa_family == AF_INET) {
            item.broadcast = FromSockaddr(entry->ifa_broadaddr);
            item.broadcast->port = 0;
        }
        list.push_back(item);
    }
    freeifaddrs(all);
    return list;
}

// Linux compares a datagram's destination with the bound address, so a socket bound to an
// interface's own address would get no group datagrams. Only port and family are kept.
UdpAddress GroupReceiverBindAddress(const UdpAddress& local)
{
    return local.family == UdpFamily::V6 ? UdpAddress::AnyV6(local.port) : UdpAddress::AnyV4(local.port);
}
