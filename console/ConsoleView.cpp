/*
 * Feeds the interface protocol's log lines and device list to the console view, and runs one
 * start-up with that view installed for its duration.
 */
#include "console/ConsoleView.h"

#include "windowprotocol/USBDMXPro.h"
#include "base/Synchronize.h"

void TConsoleView::AddLogLine(const UnicodeString& line)
{
    std::fprintf(FOut, "%s\n", UiToUtf8(line).c_str());
    // Flushed per line so that piped output appears without delay.
    std::fflush(FOut);
}

void TConsoleView::AddDeviceListItem(const UnicodeString& item)
{
    FDevices.push_back(item);
}

void TConsoleView::ProcessMessages()
{
    CheckSynchronize();
}

std::function<void()> InstallConsoleWakeHook()
{
    return SetSynchronizeWakeHook(WakeSynchronizeWaiter);
}

bool RunConsoleStartUp(TConsoleView& view)
{
    TProtocolView* const previous = ProtocolView();
    SetProtocolView(&view);
    // The flag is never set back once an interface opened; each start-up asks anew.
    InterfaceOpen = false;
    EnumerateInterfaces();
    OpenInterface();
    const bool opened = InterfaceOpen;
    CloseInterface();
    // Put back because the view belongs to the caller.
    SetProtocolView(previous);
    return opened;
}
