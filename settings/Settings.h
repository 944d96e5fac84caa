// Where the settings file lives, for every front end. A program run from its
// own folder (a build, the portable zip) keeps it beside its executable,
// named after it. An installed program cannot write beside an executable in
// a system folder, so it keeps the file in the user's own folder for program
// settings (os/UserSettingsFile.h). Which of the two a program is shows at
// run time: the installer and the package put a marker file into the
// installation, share/lumivane/installed beside the bin/ folder that holds
// the executable.
#pragma once

#include <string>

// The settings section.
inline const char* const SettingsSection = "Settings";

// The file the running program uses. `program` names the file in the user's
// folder when installed: "Lumivane" for the main window, "Lumivane-Analyzer"
// for the analyzer, so each program keeps its own file there as it does
// beside its executable.
std::string SettingsFileName(const std::string& program = "Lumivane");
// The file a program at this executable path uses.
std::string SettingsFileFor(const std::string& executablePath, const std::string& program = "Lumivane");
// Creates the folder the file goes into (the user's folder for program
// settings may not be there yet); a failure shows when the file is written.
void PrepareSettingsFolder(const std::string& settingsFile);

// True when the executable belongs to an installation: the marker file
// <folder of its folder>/share/lumivane/installed exists.
bool IsInstalledProgram(const std::string& executablePath);
// Beside the executable: its path with the extension replaced by ".ini".
std::string SettingsBesideExecutable(const std::string& executablePath);
