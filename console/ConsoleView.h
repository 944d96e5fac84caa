// The console front end's view of the interface protocol: log lines go to a
// stream, one per line; the device list is kept for whoever asks; the
// channel count is fixed at start; a turn of the event loop runs the calls
// worker threads handed over.
#pragma once

#include "windowprotocol/ProtocolView.h"

#include <cstdio>
#include <functional>
#include <vector>

class TConsoleView : public TProtocolView {
public:
    TConsoleView(std::FILE* out, int channelCount) : FOut(out), FChannelCount(channelCount) {}

    void AddLogLine(const UnicodeString& line) override;
    void AddDeviceListItem(const UnicodeString& item) override;
    int ChannelCountValue() override { return FChannelCount; }
    void ProcessMessages() override;

    const std::vector<UnicodeString>& DeviceList() const { return FDevices; }

private:
    std::FILE* FOut;
    int FChannelCount;
    std::vector<UnicodeString> FDevices;
};

// The console's loop: a worker's Synchronize wakes RunSynchronizeUntil.
// Returns the hook it replaced.
std::function<void()> InstallConsoleWakeHook();

// The window's start-up steps without the window: list the interfaces, open
// the last one listed and log its parameters, all through the view; then
// close it again. False when no interface was listed or the one chosen
// could not be opened.
bool RunConsoleStartUp(TConsoleView& view);
