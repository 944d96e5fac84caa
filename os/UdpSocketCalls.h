// The members of UdpSocket (UdpSocket.h) whose system calls Linux and Winsock
// name alike: binding, the multicast groups and the multicast and broadcast
// options. Only two things differ, and both are bridged here: the socket's
// type (int, SOCKET), taken from socket()'s own result, and setsockopt's
// value pointer (Winsock's const char*, which Linux's const void* takes as
// well; socklen_t is int on Winsock).
//
// Each backend, UdpSocket_linux.cpp and UdpSocket_windows.cpp, includes this
// once, after the system's socket headers, so these members are written once
// and compiled into the one backend a build has; no other file includes it.
// The portable members, which make no system call, are in UdpSocket.cpp.
#pragma once

#include "os/UdpSockaddr.h"
#include "os/UdpSocket.h"

#include <cstdint>
#include <cstring>
#include <string>

using NativeSocket = decltype(::socket(0, 0, 0));

inline NativeSocket Native(std::intptr_t handle)
{
    return static_cast<NativeSocket>(handle);
}

// An option whose value is an integer (a DWORD on Windows: the same size).
inline bool SetOption(NativeSocket socket, int level, int name, int value)
{
    return setsockopt(socket, level, name, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

bool UdpSocket::Bind(const UdpAddress& local)
{
    const UdpSockaddr address = ToSockaddr(local);
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    if (bind(Native(FHandle), address.Get(), static_cast<socklen_t>(address.size)) != 0 ||
        getsockname(Native(FHandle), reinterpret_cast<sockaddr*>(&bound), &size) != 0)
        return false;
    FLocal = FromSockaddr(reinterpret_cast<const sockaddr*>(&bound));
    return true;
}

bool UdpSocket::SetMembership(bool join, const UdpAddress& group, const UdpAddress& interfaceAddress,
                              std::uint32_t index, const std::string& what)
{
    int result;
    if (group.family == UdpFamily::V4) {
        ip_mreq request{};
        std::memcpy(&request.imr_multiaddr, group.bytes.data(), 4);
        std::memcpy(&request.imr_interface, interfaceAddress.bytes.data(), 4);
        result = setsockopt(Native(FHandle), IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP,
                            reinterpret_cast<const char*>(&request), sizeof request);
    } else {
        ipv6_mreq request{};
        std::memcpy(&request.ipv6mr_multiaddr, group.bytes.data(), 16);
        request.ipv6mr_interface = index;
        result = setsockopt(Native(FHandle), IPPROTO_IPV6, join ? IPV6_ADD_MEMBERSHIP : IPV6_DROP_MEMBERSHIP,
                            reinterpret_cast<const char*>(&request), sizeof request);
    }
    return result == 0 || Fail(what);
}

bool UdpSocket::SetSendingInterface(const UdpAddress& interfaceAddress, std::uint32_t index, const std::string& what)
{
    if (FLocal.family == UdpFamily::V4) {
        in_addr address{};
        std::memcpy(&address, interfaceAddress.bytes.data(), 4);
        return setsockopt(Native(FHandle), IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<const char*>(&address),
                          sizeof address) == 0 ||
            Fail(what);
    }
    return SetOption(Native(FHandle), IPPROTO_IPV6, IPV6_MULTICAST_IF, static_cast<int>(index)) || Fail(what);
}

bool UdpSocket::SetMulticastHops(int hops)
{
    const bool v4 = FLocal.family == UdpFamily::V4;
    return SetOption(Native(FHandle), v4 ? IPPROTO_IP : IPPROTO_IPV6, v4 ? IP_MULTICAST_TTL : IPV6_MULTICAST_HOPS,
                     hops) ||
        Fail("cannot set the multicast hops to " + std::to_string(hops));
}

bool UdpSocket::SetMulticastLoopback(bool on)
{
    const bool v4 = FLocal.family == UdpFamily::V4;
    return SetOption(Native(FHandle), v4 ? IPPROTO_IP : IPPROTO_IPV6, v4 ? IP_MULTICAST_LOOP : IPV6_MULTICAST_LOOP,
                     on ? 1 : 0) ||
        Fail(on ? "cannot loop multicast back" : "cannot keep multicast from looping back");
}

bool UdpSocket::EnableBroadcast()
{
    return SetOption(Native(FHandle), SOL_SOCKET, SO_BROADCAST, 1) || Fail("cannot enable broadcast");
}
