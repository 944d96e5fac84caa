// An IP address with a UDP port, as the network's receivers and senders name
// their local and far ends: read from numeric text (IPv4 dotted, IPv6 with or
// without brackets) and written back as text for messages. Plain code, the
// same on every system; nothing here looks a name up.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class UdpFamily { V4, V6 };

struct UdpAddress {
    UdpFamily family = UdpFamily::V4;
    // Network order; IPv4 uses the first 4 bytes, the rest stay 0.
    std::array<std::uint8_t, 16> bytes{};
    std::uint16_t port = 0;
    // IPv6 only: the interface of a link-local address ("fe80::1%3").
    std::uint32_t scopeId = 0;

    // "0.0.0.0" and "::": every local address.
    static UdpAddress AnyV4(std::uint16_t port = 0);
    static UdpAddress AnyV6(std::uint16_t port = 0);
    static UdpAddress V4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint16_t port = 0);
    // 127.0.0.1 or ::1.
    static UdpAddress Loopback(UdpFamily family, std::uint16_t port = 0);

    // A numeric address alone: "192.168.1.20", "::1", "[::1]", "fe80::1%3".
    // Empty when the text is no address: names, a port, a short or
    // out-of-range IPv4 ("10.1", "1.2.3.256", leading zeros, which some
    // systems read as octal), an IPv6 with too many or too few groups.
    static std::optional<UdpAddress> Parse(std::string_view host, std::uint16_t port = 0);

    // "192.168.1.20", "::1", "fe80::1%3" (IPv6 in its shortest form, lower case).
    std::string HostText() const;
    // With the port: "192.168.1.20:5568", "[::1]:5568".
    std::string Text() const;

    bool IsAny() const;
    bool IsMulticast() const;
    // 127.0.0.0/8 or ::1: the datagram stays on this machine.
    bool IsLoopback() const;

    bool operator==(const UdpAddress&) const = default;
};
