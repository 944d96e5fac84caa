// Where the settings file lives. A build run from its own folder keeps it
// beside the executable, named after it; an installed build (the package)
// keeps it in the user's configuration folder, since it cannot write beside
// an executable in a system folder.
#pragma once

#include <string>

// The settings section.
inline const char* const SettingsSection = "Settings";

// The file this build uses.
std::string SettingsFileName();
// Creates the folder the file goes into when this build keeps it in the
// user's configuration folder; a failure shows when the file is written.
void PrepareSettingsFolder();

// Beside the executable: its path with the extension replaced by ".ini".
std::string SettingsBesideExecutable(const std::string& executablePath);
// $XDG_CONFIG_HOME/lumivane/lumivane.ini, or ~/.config/lumivane/lumivane.ini
// when that variable is unset or empty (null pointers count as unset).
std::string SettingsInConfigFolder(const char* xdgConfigHome, const char* home);
// Windows: %APPDATA%\Lumivane\Lumivane.ini, given the folder %APPDATA% names.
std::string SettingsInAppDataFolder(const std::string& appData);
