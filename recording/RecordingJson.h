// A json line of a lumivane-dump recording, one object per packet:
//
//   {"time":0.022727,"start_code":0,"status":0,"slots":512,"values":[0,1,...]}
//
// "first_channel" names the first value's channel when the dump was given
// --channels (else channel 1), a null value is a channel unchanged since the
// frame before (--changes), and "start_code":null with no slots is a packet
// that held the receive status alone. Recordings made before the dump wrote
// "status" have none: status 0. Only this flat shape is read; any other json
// is no frame line.
#pragma once

#include "recording/RecordingFields.h"

#include <string_view>

// The frame of `line`, with the channels it names written into `values`
// first; false when the line is not such an object.
bool JsonLine(std::string_view line, RecordedUniverse& values, RecordedFrame& frame);
