// The command line: --help and --version print and exit before any window
// or device is touched; the window system's own display options (the
// toolkit's backend names them) pass through to it.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Options another part of the program reads itself (the toolkit's backend),
// by name without dashes: they pass here, with their value where they take one.
struct TPassThroughOptions {
    std::vector<std::string> WithValue;
    std::vector<std::string> Flags;
};

// What a program says of itself in --help and --version, and its own options
// that take a value (by their names without dashes, e.g. "d" and "device").
struct TProgramUsage {
    std::string Name = "Lumivane";
    std::string Summary = "Shows the DMX512 data arriving at a USB DMX interface.";
    std::string OptionsHelp; // lines of help for its own options
    std::vector<std::string> WithValue;
};

// The exit status when the program should end at once (0 after --help or
// --version, 2 for an unknown option or argument), or nothing to start.
// arguments[0] is the program's path. Output goes to the given streams. The
// program's own options land in `values` by the name they were given with.
std::optional<int> HandleCommandLine(const std::vector<std::string>& arguments, const TPassThroughOptions& passThrough,
                                     FILE* out, FILE* err, const TProgramUsage& usage = {},
                                     std::map<std::string, std::string>* values = nullptr);
