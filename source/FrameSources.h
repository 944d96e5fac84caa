// The frame source a -d name asks for.
#pragma once

#include "source/FrameSource.h"

#include <memory>
#include <string>

// `device` as lumivane-dump's -d takes it: a network universe
// ("sacn:U[@ADDR][:PORT]", "artnet:N[@ADDR][:PORT]") or the USB interface's
// names (a port path, COMn on Windows, a listed serial number, "virtual", or
// empty for the last interface listed).
std::unique_ptr<FrameSource> MakeFrameSource(const std::string& device);
