// How test failures show UDP addresses and receive results.
#pragma once

#include "os/UdpSocket.h"

#include <ostream>

inline void PrintTo(const UdpAddress& address, std::ostream* out)
{
    *out << address.Text();
}

inline void PrintTo(UdpReceiveStatus status, std::ostream* out)
{
    static const char* const names[] = {"Datagram", "Truncated", "Timeout", "Error"};
    *out << names[static_cast<int>(status)];
}
