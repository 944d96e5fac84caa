// A network universe as a frame source: an sACN universe or an Art-Net
// Port-Address, named as -d takes it ("sacn:7@127.0.0.1", "artnet:0.0.1").
// Every frame the receiver takes becomes a received-DMX packet (status 0,
// its start code, its slots) with its sender as the frame's origin.
#pragma once

#include "net/UniverseReceiver.h"
#include "source/FrameSource.h"

#include <memory>
#include <optional>
#include <string>

// Whether `device` names a network universe rather than a USB interface.
bool IsNetworkName(const std::string& device);
// The network universe `device` names as people read it ("sACN universe 7 on
// 127.0.0.1:5568"); none when it names no valid one.
std::optional<std::string> NetworkDescription(const std::string& device);

class NetworkSource final : public FrameSource {
public:
    explicit NetworkSource(std::string device) : FDevice(std::move(device)) {}
    ~NetworkSource() override { Stop(); }
    NetworkSource(const NetworkSource&) = delete;
    NetworkSource& operator=(const NetworkSource&) = delete;

    StartResult Start(std::string& error) override;
    bool Read(const FrameSink& sink, std::chrono::milliseconds wait) override;
    void Stop() override;
    const std::string& Name() const override { return FName; }
    std::string LostText() const override { return "stopped listening on " + FName + ": " + FError; }
    std::optional<std::vector<SenderFigures>> Senders() const override;
    std::vector<RefusedCount> Refused() const override;
    void LeaveOut(const net::OwnDatagrams& own) override { FOwn = own; }
    std::vector<std::string> TakeNews() override;
    std::string Notice() const override;

private:
    std::string FDevice;
    std::string FName;
    std::string FError;
    std::unique_ptr<net::UniverseReceiver> FReceiver;
    net::OwnDatagrams FOwn; // what the bridge of this run sends
};
