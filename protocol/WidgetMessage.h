// The interface's message, the same in both directions: start byte 7E, label,
// data length (16-bit little-endian), data, end byte E7. Every message the
// program, the dump, the emulator and the tests write is made here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

constexpr std::uint8_t WidgetStartByte = 0x7E;
constexpr std::uint8_t WidgetEndByte = 0xE7;
// Start byte, label and the two length bytes in front of the data.
constexpr std::size_t WidgetHeaderSize = 4;

constexpr std::uint8_t LabelGetParameters = 3; // the request, and the interface's parameters reply
constexpr std::uint8_t LabelReceivedDmx = 5; // a DMX frame the interface received
constexpr std::uint8_t LabelOutputOnly = 6; // send this DMX frame; stop reporting what comes in
constexpr std::uint8_t LabelReceiveDmx = 8; // report every DMX frame that comes in

using WidgetBytes = std::vector<std::uint8_t>;

// Label, length and data: the message without its start and end byte.
WidgetBytes WidgetPayload(std::uint8_t label, std::span<const std::uint8_t> data);
// The start byte, the payload unchanged (nothing escaped), the end byte.
WidgetBytes FramePayload(std::span<const std::uint8_t> payload);
// One whole message.
WidgetBytes WidgetMessage(std::uint8_t label, std::span<const std::uint8_t> data);
