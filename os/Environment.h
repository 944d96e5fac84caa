// The process's environment variables.
#pragma once

#include <string>

// Sets (or replaces) a variable for this process and the children it starts.
void SetEnvironmentValue(const std::string& name, const std::string& value);
