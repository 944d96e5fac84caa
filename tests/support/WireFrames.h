// The host's requests and the emulator's default parameters reply as bytes on
// the wire, for the tests of the device calls over both backends.
#pragma once

#include "protocol/WidgetMessage.h"

#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The parameters reply's data: firmware 1.44 (low byte first), break 11,
// mark-after-break 12, rate 40.
inline const Bytes DefaultParameters{44, 1, 11, 12, 40};

inline const Bytes GetParameters = WidgetMessage(LabelGetParameters, Bytes{0x00, 0x00});
inline const Bytes ReceiveDmx = WidgetMessage(LabelReceiveDmx, Bytes{0x00});
inline const Bytes OutputOnly = WidgetMessage(LabelOutputOnly, Bytes{0x00});
inline const Bytes DefaultParametersReply = WidgetMessage(LabelGetParameters, DefaultParameters);
