#include "Settings.h"

#include "os/ExePath.h"
#include "vcl/SysUtils.h"

#ifdef _WIN32
#include "os/WideText.h"
#endif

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
    if (xdgConfigHome && *xdgConfigHome)
        base = xdgConfigHome;
    else
        base = std::string(home ? home : "") + "/.config";
    return base + "/lumivane/lumivane.ini";
}

std::string SettingsInAppDataFolder(const std::string& appData)
{
    return appData + "\\Lumivane\\Lumivane.ini";
}

#ifdef LUMIVANE_SETTINGS_IN_CONFIG_FOLDER

std::string SettingsFileName()
{
#ifdef _WIN32
    const wchar_t* appData = _wgetenv(L"APPDATA");
    return SettingsInAppDataFolder(appData ? Utf8FromWide(appData) : "");
#else
    return SettingsInConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
#endif
}

namespace {

// Paths are UTF-8 text; std::filesystem takes a plain string in the system's
// 8-bit encoding, which on Windows is not UTF-8.
std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

void PrepareSettingsFolder()
{
    std::error_code ignored;
    std::filesystem::create_directories(PathOf(SettingsFileName()).parent_path(), ignored);
}

#else

std::string SettingsFileName()
{
    return SettingsBesideExecutable(ExecutablePath());
}

void PrepareSettingsFolder() {}

#endif
