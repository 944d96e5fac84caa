// The command line: --help and --version print and exit before any window
// or device is touched; the window system's own display options (Qt's
// -platform, -style, ...) pass through to the toolkit's backend.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// The exit status when the program should end at once (0 after --help or
// --version, 2 for an unknown option or argument), or nothing to start.
// arguments[0] is the program's path. Output goes to the given streams.
std::optional<int> HandleCommandLine(const std::vector<std::string>& arguments, FILE* out, FILE* err);
