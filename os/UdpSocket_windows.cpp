/*
 * Does for Windows what UdpSocket needs from the system, through Winsock and the IP helper
 * library. OpenUnbound starts Winsock before the first socket call and leaves the socket in
 * FHandle, where -1 stands for none; Receive waits with select and then reads one datagram.
 * Winsock keeps a thread's last error outside errno, so Fail fetches it with WSAGetLastError and
 * ErrorText words it. The interface list computes IPv4 broadcast addresses itself.
 */
#include "os/UdpSocket.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>

#include "os/UdpSocketCalls.h"
#include "os/WideText.h"

#include <algorithm>

// Stops the ICMP "port unreachable" of an earlier send from failing the next
// receive with WSAECONNRESET (mstcpip.h, which older headers lack).
#ifndef SIO_UDP_CONNRESET
#define SIO_UDP_CONNRESET _WSAIOW(IOC_VENDOR, 12)
#endif

namespace {

// Winsock is started once, by the first socket of any thread, and left
// running until the process ends.
bool StartWinsock()
{
    // A local static is initialised by one thread while others wait. The result is kept, so a
    // failed start is not tried again.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// The system's message for a Winsock error, without its final full stop.
std::string ErrorText(int error)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer; LocalFree releases it. IGNORE_INSERTS leaves placeholders such as %1 alone, as no
    // arguments are given.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text ? text : L"", length);
    LocalFree(text);
    while (!message.empty() &&
           (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    if (message.empty())
        return "Winsock error " + std::to_string(error); // a system without the message (Wine)
    return Utf8FromWide(message);
}

} // namespace

bool UdpSocket::Fail(const std::string& what)
{
    // Must run before another Winsock call replaces the thread's last error.
    return FailWith(what, ErrorText(WSAGetLastError()));
}

void UdpSocket::CloseSystemSocket(std::intptr_t handle)
{
    closesocket(Native(handle));
}

bool UdpSocket::OpenUnbound(const UdpAddress& local, const std::string& what)
{
    // WSAStartup returns its error instead of leaving it for WSAGetLastError, so Fail would find
    // no reason here.
    if (!StartWinsock())
        return FailWith(what, "Winsock cannot be started");
    const bool v4 = local.family == UdpFamily::V4;
    const SOCKET socket = ::socket(v4 ? AF_INET : AF_INET6, SOCK_DGRAM, IPPROTO_UDP);
    if (socket == INVALID_SOCKET)
        return Fail(what);
    FHandle = static_cast<std::intptr_t>(socket);
    // Programs started by this one get no copy of the socket.
    SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
    BOOL off = FALSE;
    DWORD returned = 0;
    // The result is not checked: Receive passes over WSAECONNRESET where this has no effect. The
    // returned count is needed because the call has no OVERLAPPED.
    WSAIoctl(socket, SIO_UDP_CONNRESET, &off, sizeof off, nullptr, 0, &returned, nullptr, nullptr);
    const bool set =
        SetOption(socket, SOL_SOCKET, SO_REUSEADDR, 1) && (v4 || SetOption(socket, IPPROTO_IPV6, IPV6_V6ONLY, 1));
    return set || FailClosed(what);
}

bool UdpSocket::SendTo(std::span<const std::uint8_t> datagram, const UdpAddress& to)
{
    const UdpSockaddr address = ToSockaddr(to);
    const int sent = sendto(Native(FHandle), reinterpret_cast<const char*>(datagram.data()),
                            static_cast<int>(datagram.size()), 0, address.Get(), address.size);
    return sent != SOCKET_ERROR || Fail("cannot send to " + to.Text());
}

UdpReceived UdpSocket::Receive(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    UdpReceived received;
    const std::string what = "cannot receive on " + FLocal.Text();
    if (FHandle == -1) {
        WSASetLastError(WSAENOTSOCK);
        Fail(what);
        received.status = UdpReceiveStatus::Error;
        return received;
    }
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        // Rounded up and kept from going negative, which select refuses. 1500 ms left are 1500000
        // microseconds: 1 second and 500000 microseconds in wait.
        const auto left =
            std::max(std::chrono::ceil<std::chrono::microseconds>(deadline - Clock::now()).count(), std::int64_t{0});
        // select overwrites the set, so each round fills it anew.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(Native(FHandle), &readable);
        timeval wait{static_cast<long>(left / 1000000), static_cast<long>(left % 1000000)};
        const int ready = select(0, &readable, nullptr, nullptr, &wait);
        if (ready == 0)
            return received; // Timeout
        if (ready == SOCKET_ERROR)
            break;
        sockaddr_storage from{};
        int fromSize = sizeof from;
        const int size = recvfrom(Native(FHandle), reinterpret_cast<char*>(buffer.data()),
                                  static_cast<int>(buffer.size()), 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (size == SOCKET_ERROR) {
            const int error = WSAGetLastError();
            // An ICMP report of an earlier send, where it still comes through.
            if (error == WSAECONNRESET || error == WSAEWOULDBLOCK)
                continue;
            // Winsock reports a datagram larger than the buffer as an error, after filling the
            // buffer and dropping the rest.
            if (error != WSAEMSGSIZE)
                break;
            received.status = UdpReceiveStatus::Truncated;
            received.size = buffer.size();
        } else {
            received.status = UdpReceiveStatus::Datagram;
            received.size = static_cast<std::size_t>(size);
        }
        received.from = FromSockaddr(reinterpret_cast<const sockaddr*>(&from));
        return received;
    }
    Fail(what);
    received.status = UdpReceiveStatus::Error;
    return received;
}

namespace {

// The IPv4 broadcast address of `address` on a link of `prefixLength` bits.
UdpAddress BroadcastOf(const UdpAddress& address, unsigned prefixLength)
{
    // Ones in the host part: for a prefix of 20 bits it is 0xFFF, so last bytes of 16 and 5 become
    // 31 and 255. Shifting a 32-bit value by 32 is undefined, so that length gets 0 and the
    // address stays as it is.
    const std::uint32_t host = prefixLength >= 32 ? 0 : 0xFFFFFFFFu >> prefixLength;
    UdpAddress broadcast = address;
    for (int i = 0; i < 4; ++i)
        broadcast.bytes[i] |= static_cast<std::uint8_t>(host >> (8 * (3 - i)));
    return broadcast;
}

} // namespace

std::vector<InterfaceAddress> ListInterfaceAddresses()
{
    std::vector<InterfaceAddress> list;
    const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    ULONG size = 16 * 1024;
    // The adapter list is linked by pointers into this buffer, which must outlive the walk below.
    std::vector<unsigned char> buffer;
    ULONG result;
    // On overflow the call writes the size it needs to size. Adapters can be added between two
    // calls, hence a loop rather than one retry.
    do {
        buffer.resize(size);
        result = GetAdaptersAddresses(AF_UNSPEC, flags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()),
                                      &size);
    } while (result == ERROR_BUFFER_OVERFLOW);
    if (result != NO_ERROR)
        return list;
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter; adapter = adapter->Next) {
        for (auto* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next) {
            const sockaddr* address = unicast->Address.lpSockaddr;
            if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6))
                continue;
            InterfaceAddress item;
            item.name = Utf8FromWide(adapter->FriendlyName ? adapter->FriendlyName : L"");
            item.address = FromSockaddr(address);
            item.address.port = 0;
            const bool v4 = address->sa_family == AF_INET;
            // An adapter numbers its two families separately, and an index is 0 where the family
            // is absent.
            item.index = v4 ? adapter->IfIndex : adapter->Ipv6IfIndex;
            item.up = adapter->OperStatus == IfOperStatusUp;
            item.loopback = adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
            item.multicast = !(adapter->Flags & IP_ADAPTER_NO_MULTICAST);
            if (v4 && !item.loopback)
                item.broadcast = BroadcastOf(item.address, unicast->OnLinkPrefixLength);
            list.push_back(item);
        }
    }
    return list;
}

// Windows delivers the groups a socket joined even when it is bound to an interface's own address,
// so nothing is widened.
UdpAddress GroupReceiverBindAddress(const UdpAddress& local)
{
    return local;
}
