// Where the settings file lives: beside the executable, named after it.
#pragma once

#include <string>

std::string SettingsFileName();

// The settings section and keys.
inline const char* const SettingsSection = "Settings";
