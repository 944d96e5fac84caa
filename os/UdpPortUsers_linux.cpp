#include "os/UdpPortUsers.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// One hex field of the table: a 32-bit word as the kernel holds it in
// memory, written as a number; its bytes in memory are the address's.
bool ReadWord(const std::string& hex, std::uint8_t* bytes)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(hex.c_str(), &end, 16);
    if (hex.size() != 8 || *end != '\0')
        return false;
    const auto word = static_cast<std::uint32_t>(value);
    std::memcpy(bytes, &word, 4);
    return true;
}

// "0100007F:1538" (IPv4) or 32 hex digits and the port (IPv6).
std::optional<UdpAddress> ReadLocal(const std::string& field, UdpFamily family)
{
    const std::size_t colon = field.find(':');
    const std::size_t words = family == UdpFamily::V4 ? 1 : 4;
    if (colon != words * 8)
        return std::nullopt;
    UdpAddress address;
    address.family = family;
    for (std::size_t w = 0; w < words; ++w)
        if (!ReadWord(field.substr(w * 8, 8), address.bytes.data() + w * 4))
            return std::nullopt;
    char* end = nullptr;
    const std::string port = field.substr(colon + 1);
    const unsigned long value = std::strtoul(port.c_str(), &end, 16);
    if (port.empty() || *end != '\0' || value > 0xFFFF)
        return std::nullopt;
    address.port = static_cast<std::uint16_t>(value);
    return address;
}

} // namespace

std::optional<std::vector<UdpAddress>> UdpSocketsBoundTo(UdpFamily family, std::uint16_t port)
{
    // Per network namespace: the sockets a datagram to this machine can reach.
    std::ifstream table(family == UdpFamily::V4 ? "/proc/self/net/udp" : "/proc/self/net/udp6");
    if (!table)
        return std::nullopt;
    std::vector<UdpAddress> bound;
    std::string line;
    std::getline(table, line); // the column titles
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local;
        if (!(fields >> slot >> local))
            continue;
        const std::optional<UdpAddress> address = ReadLocal(local, family);
        if (address && address->port == port)
            bound.push_back(*address);
    }
    return bound;
}
