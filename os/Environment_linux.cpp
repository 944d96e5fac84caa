/*
 * Passes names and values to the C library's environment unconverted; an unset variable reads as
 * empty.
 */
#include "os/Environment.h"

#include <cstdlib>

std::string EnvironmentValue(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

void SetEnvironmentValue(const std::string& name, const std::string& value)
{
    setenv(name.c_str(), value.c_str(), 1);
}
