// The console program's command line: --help and --version print and end the
// program before any device is touched.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// The exit status when the program should end at once (0 after --help or
// --version, 2 for anything else on the line), or nothing to start.
std::optional<int> HandleConsoleCommandLine(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);
