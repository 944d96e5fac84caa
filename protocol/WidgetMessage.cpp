/*
 * Builds the interface's messages in two layers: label, length and data first, then the enclosing
 * start and end bytes, so a payload made elsewhere can be framed the same way.
 */
#include "protocol/WidgetMessage.h"

WidgetBytes WidgetPayload(std::uint8_t label, std::span<const std::uint8_t> data)
{
    WidgetBytes payload;
    payload.reserve(data.size() + WidgetHeaderSize - 1);
    payload.push_back(label);
    // Low byte first: 513 data bytes (0x0201) give 01 02. The two bytes hold a length of at most
    // 65535.
    payload.push_back(static_cast<std::uint8_t>(data.size() & 0xFF));
    payload.push_back(static_cast<std::uint8_t>((data.size() >> 8) & 0xFF));
    payload.insert(payload.end(), data.begin(), data.end());
    return payload;
}

WidgetBytes FramePayload(std::span<const std::uint8_t> payload)
{
    WidgetBytes message;
    message.reserve(payload.size() + 2);
    message.push_back(WidgetStartByte);
    message.insert(message.end(), payload.begin(), payload.end());
    message.push_back(WidgetEndByte);
    return message;
}

WidgetBytes WidgetMessage(std::uint8_t label, std::span<const std::uint8_t> data)
{
    return FramePayload(WidgetPayload(label, data));
}
