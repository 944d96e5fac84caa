// Where a program installed for every user of the machine keeps one user's
// settings: in that user's own folder for program settings, named as is the
// custom of the system.
#pragma once

#include <string>

// Linux: $XDG_CONFIG_HOME/<program>/<program>.ini, the name in lower case
// ("lumivane/lumivane.ini"), with ~/.config when the variable is unset or
// empty. Windows: %APPDATA%\<Program>\<Program>.ini ("Lumivane\Lumivane.ini").
std::string UserSettingsFile(const std::string& program);
