// Received-DMX packets and parameters replies as the interface sends them,
// made by the message encoder, as byte strings for the scripted device.
#pragma once

#include "windowprotocol/ByteSpan.h"
#include "protocol/WidgetMessage.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// A received-DMX packet: receive status, start code, then the slots (0 to 512).
inline std::string Packet(const std::string& slots, int status = 0, int startCode = 0)
{
    WidgetBytes data{static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(startCode)};
    data.insert(data.end(), slots.begin(), slots.end());
    return ToByteString(WidgetMessage(LabelReceivedDmx, data));
}

// A parameters reply (label 3) with these data bytes.
inline std::string ParametersMessage(std::initializer_list<std::uint8_t> data)
{
    return ToByteString(WidgetMessage(LabelGetParameters, std::span(data.begin(), data.size())));
}

// count channel bytes counting up from first, mod 256.
inline std::string Counting(int count, int first = 1)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>((first + i) & 0xFF);
    return bytes;
}
