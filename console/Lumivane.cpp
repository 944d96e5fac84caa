// Lumivane without a window: runs the window's start-up steps on the console
// and prints the log lines they write.
#include "settings/Settings.h"
#include "console/ConsoleCommandLine.h"
#include "console/ConsoleView.h"
#include "base/IniFile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (const auto status = HandleConsoleCommandLine(std::vector<std::string>(argv + 1, argv + argc), stdout, stderr))
        return *status;
    int channels = 256;
    {
        TIniFile ini(SettingsFileName());
        channels = ini.ReadInteger(SettingsSection, "MaxChannels", channels);
    }
    InstallConsoleWakeHook();
    TConsoleView view(stdout, channels);
    // Scripts tell by the status whether an interface answered.
    return RunConsoleStartUp(view) ? 0 : 1;
}
