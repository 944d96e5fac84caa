/*
 * Works out the settings file's path. LUMIVANE_SETTINGS_IN_CONFIG_FOLDER chooses at build time
 * between the user's config folder and the executable's own folder.
 */
#include "Settings.h"

#include "os/ExePath.h"
#include "vcl/SysUtils.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string SettingsBesideExecutable(const std::string& executablePath)
{
    return ChangeFileExt(executablePath, ".ini");
}

std::string SettingsInConfigFolder(const char* xdgConfigHome, const char* home)
{
    std::string base;
    // An empty variable counts as unset, otherwise the path would start at the root.
    if (xdgConfigHome && *xdgConfigHome)
        base = xdgConfigHome;
    else
        base = std::string(home ? home : "") + "/.config";
    return base + "/lumivane/lumivane.ini";
}

#ifdef LUMIVANE_SETTINGS_IN_CONFIG_FOLDER

std::string SettingsFileName()
{
    return SettingsInConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

void PrepareSettingsFolder()
{
    // With an error_code, create_directories reports a failure here instead of throwing.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(SettingsFileName()).parent_path(),
                                        ignored);
}

#else

std::string SettingsFileName()
{
    return SettingsBesideExecutable(ExecutablePath());
}

// The executable's folder already exists.
void PrepareSettingsFolder() {}

#endif
