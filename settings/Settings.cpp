/*
 * Works out where the settings go from the executable's path alone: a marker in the installation
 * selects the user's folder, otherwise the file sits beside the program.
 */
#include "Settings.h"

#include "os/ExePath.h"
#include "os/UserSettingsFile.h"
#include "base/SysUtils.h"

#include <filesystem>
#include <system_error>

namespace {

// Paths are UTF-8 text; std::filesystem takes a plain string in the system's
// 8-bit encoding, which on Windows is not UTF-8.
std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

std::string SettingsBesideExecutable(const std::string& executablePath)
{
    return ChangeFileExt(executablePath, ".ini");
}

bool IsInstalledProgram(const std::string& executablePath)
{
    // The first parent_path drops the file name, the second its folder: /opt/x/bin/prog looks for
    // /opt/x/share/lumivane/installed.
    const std::filesystem::path marker =
        PathOf(executablePath).parent_path().parent_path() / "share" / "lumivane" / "installed";
    std::error_code ignored;
    // With an error code passed, a marker that is absent or can't be examined gives false instead
    // of throwing, so the program counts as not installed.
    return std::filesystem::is_regular_file(marker, ignored);
}

std::string SettingsFileFor(const std::string& executablePath, const std::string& program)
{
    return IsInstalledProgram(executablePath) ? UserSettingsFile(program) : SettingsBesideExecutable(executablePath);
}

std::string SettingsFileName(const std::string& program)
{
    return SettingsFileFor(ExecutablePath(), program);
}

void PrepareSettingsFolder(const std::string& settingsFile)
{
    std::error_code ignored;
    std::filesystem::create_directories(PathOf(settingsFile).parent_path(), ignored);
}
