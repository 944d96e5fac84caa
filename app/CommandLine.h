// The command line: --help and --version print and exit before any window
// or device is touched; the window system's own display options (the
// toolkit's backend names them) pass through to it.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// Options another part of the program reads itself (the toolkit's backend),
// by name without dashes: they pass here, with their value where they take one.
struct TPassThroughOptions {
    std::vector<std::string> WithValue;
    std::vector<std::string> Flags;
};

// The exit status when the program should end at once (0 after --help or
// --version, 2 for an unknown option or argument), or nothing to start.
// arguments[0] is the program's path. Output goes to the given streams.
std::optional<int> HandleCommandLine(const std::vector<std::string>& arguments, const TPassThroughOptions& passThrough,
                                     FILE* out, FILE* err);
