// The conversion between UdpAddress and the system's socket addresses, for
// the two backends of UdpSocket.h: Linux and Winsock name the IPv4 and IPv6
// socket address structures alike. Include it after the system's socket
// headers.
#pragma once

#include "os/UdpAddress.h"

#include <cstring>

struct UdpSockaddr {
    sockaddr_storage storage{};
    int size = 0; // socklen_t on Linux, int on Windows: both take an int

    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&storage); }
};

inline UdpSockaddr ToSockaddr(const UdpAddress& address)
{
    UdpSockaddr result;
    if (address.family == UdpFamily::V4) {
        auto* in = reinterpret_cast<sockaddr_in*>(&result.storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(address.port);
        std::memcpy(&in->sin_addr, address.bytes.data(), 4);
        result.size = sizeof(sockaddr_in);
    } else {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&result.storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(address.port);
        std::memcpy(&in6->sin6_addr, address.bytes.data(), 16);
        in6->sin6_scope_id = address.scopeId;
        result.size = sizeof(sockaddr_in6);
    }
    return result;
}

// An address of another family than IPv4 or IPv6 becomes "0.0.0.0".
inline UdpAddress FromSockaddr(const sockaddr* address)
{
    UdpAddress result;
    if (address->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        std::memcpy(result.bytes.data(), &in->sin_addr, 4);
        result.port = ntohs(in->sin_port);
    } else if (address->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
        result.family = UdpFamily::V6;
        std::memcpy(result.bytes.data(), &in6->sin6_addr, 16);
        result.port = ntohs(in6->sin6_port);
        result.scopeId = in6->sin6_scope_id;
    }
    return result;
}
