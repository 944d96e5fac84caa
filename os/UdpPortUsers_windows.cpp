/*
 * Asks the system for its table of one family's UDP sockets and copies the local address of each
 * row whose port matches. A table that cannot be read gives an empty optional, while a port nobody
 * uses gives an empty list.
 */
#include "os/UdpPortUsers.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>

#include <cstring>

namespace {

// The system's table of one family's UDP sockets, grown until it fits.
bool ReadTable(ULONG family, std::vector<unsigned char>& table)
{
    DWORD size = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        table.resize(size ? size : 4096);
        size = static_cast<DWORD>(table.size());
        // `size` goes in as the buffer's size and, when that is too small, comes back as the size
        // needed, which the next round allocates. Sockets may be opened between two calls, so one
        // retry might not be enough; the attempts are limited to four.
        const DWORD result = GetExtendedUdpTable(table.data(), &size, FALSE, family, UDP_TABLE_OWNER_PID, 0);
        if (result == NO_ERROR)
            return true;
        if (result != ERROR_INSUFFICIENT_BUFFER)
            return false;
    }
    return false;
}

// The table holds a port in network order in the low 16 bits of a DWORD.
std::uint16_t PortOf(DWORD field)
{
    // Port 5568 is 0x15C0; a little-endian machine sees the field as 0xC015, and ntohs swaps it
    // back.
    return ntohs(static_cast<u_short>(field & 0xFFFF));
}

} // namespace

std::optional<std::vector<UdpAddress>> UdpSocketsBoundTo(UdpFamily family, std::uint16_t port)
{
    std::vector<unsigned char> table;
    std::vector<UdpAddress> bound;
    if (family == UdpFamily::V4) {
        if (!ReadTable(AF_INET, table))
            return std::nullopt;
        // The rows lie inside `table`, which must stay alive and unchanged while they are read.
        const auto* rows = reinterpret_cast<const MIB_UDPTABLE_OWNER_PID*>(table.data());
        for (DWORD i = 0; i < rows->dwNumEntries; ++i) {
            const MIB_UDPROW_OWNER_PID& row = rows->table[i];
            if (PortOf(row.dwLocalPort) != port)
                continue;
            UdpAddress address;
            std::memcpy(address.bytes.data(), &row.dwLocalAddr, 4); // network order
            address.port = port;
            bound.push_back(address);
        }
        return bound;
    }
    if (!ReadTable(AF_INET6, table))
        return std::nullopt;
    const auto* rows = reinterpret_cast<const MIB_UDP6TABLE_OWNER_PID*>(table.data());
    for (DWORD i = 0; i < rows->dwNumEntries; ++i) {
        const MIB_UDP6ROW_OWNER_PID& row = rows->table[i];
        if (PortOf(row.dwLocalPort) != port)
            continue;
        UdpAddress address;
        address.family = UdpFamily::V6;
        std::memcpy(address.bytes.data(), row.ucLocalAddr, 16);
        address.port = port;
        // Keeps link-local addresses with equal bytes on different interfaces apart.
        address.scopeId = row.dwLocalScopeId;
        bound.push_back(address);
    }
    return bound;
}
