/*
 * Joins the APPDATA folder and the program's name, unchanged in case.
 */
#include "os/UserSettingsFile.h"

#include "os/Environment.h"

std::string UserSettingsFile(const std::string& program)
{
    return EnvironmentValue("APPDATA") + "\\" + program + "\\" + program + ".ini";
}
