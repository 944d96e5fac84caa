#include "console/ConsoleView.h"

#include "protocol/USBDMXPro.h"
#include "vcl/Synchronize.h"

void TConsoleView::AddLogLine(const UnicodeString& line)
{
    std::fprintf(FOut, "%s\n", UiToUtf8(line).c_str());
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

void RunConsoleStartUp(TConsoleView& view)
{
    TProtocolView* const previous = ProtocolView();
    SetProtocolView(&view);
    EnumerateInterfaces();
    OpenInterface();
    CloseInterface();
    SetProtocolView(previous);
}
