// The USB interface's line as a frame source: the receive request once, then
// every received-DMX packet out of the byte stream, whatever its slot count.
#pragma once

#include "device/LineInterface.h"
#include "protocol/FrameParser.h"
#include "source/FrameSource.h"

#include <vector>

class UsbLineSource final : public FrameSource {
public:
    // `device` as lumivane-dump's -d takes it: a port path (COMn on
    // Windows), a listed serial number, "virtual", or empty for the last
    // interface listed.
    explicit UsbLineSource(std::string device) : FDevice(std::move(device)) {}
    ~UsbLineSource() override { Stop(); }
    UsbLineSource(const UsbLineSource&) = delete;
    UsbLineSource& operator=(const UsbLineSource&) = delete;

    StartResult Start(std::string& error) override;
    bool Read(const FrameSink& sink, std::chrono::milliseconds wait) override;
    void Stop() override;
    const std::string& Name() const override { return FInterface.name; }
    std::string LostText() const override { return "lost the DMX interface " + FInterface.name; }

private:
    std::string FDevice;
    LineInterface FInterface;
    FrameParser FParser;
    std::vector<unsigned char> FBuffer;
    bool FOpen = false;
    bool FLost = false;
};
