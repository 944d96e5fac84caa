/*
 * Builds the settings path from the user's configuration folder and the lower-cased program name.
 */
#include "os/UserSettingsFile.h"

#include "os/Environment.h"

#include <algorithm>

std::string UserSettingsFile(const std::string& program)
{
    std::string base = EnvironmentValue("XDG_CONFIG_HOME");
    if (base.empty())
        base = EnvironmentValue("HOME") + "/.config";
    std::string name = program;
    // Only A to Z change, whatever the locale; UTF-8 bytes stay whole.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return base + "/" + name + "/" + name + ".ini";
}
