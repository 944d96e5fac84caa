// Received-DMX packets as the interface sends them, and the marker the
// program finds them by, written out byte by byte for the tests.
#pragma once

#include <string>

// What a received-DMX packet of a whole universe begins with: the start byte,
// label 5 and the low byte of its data length 0x0202 (status, start code and
// 512 slots).
inline const std::string PacketMarker("\x7E\x05\x02", 3);

// A received-DMX packet with the header of a whole universe but only the
// channel bytes a case needs, then the end byte. The program reads no length,
// only the marker and the channel bytes.
inline std::string Packet(const std::string& channelBytes, int status = 0, int startCode = 0)
{
    return PacketMarker + '\x02' + static_cast<char>(status) + static_cast<char>(startCode) +
           channelBytes + '\xE7';
}

// count channel bytes counting up from first, mod 256.
inline std::string Counting(int count, int first = 1)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>((first + i) & 0xFF);
    return bytes;
}
