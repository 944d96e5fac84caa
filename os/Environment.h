// The process's environment variables.
#pragma once

#include <string>

// The variable's value as UTF-8 text; empty when it is unset (or set empty).
std::string EnvironmentValue(const std::string& name);
// Sets (or replaces) a variable for this process and the children it starts.
void SetEnvironmentValue(const std::string& name, const std::string& value);
