// The start every window program of Lumivane shares (the main window, the
// analyzer): the executable's path taken before anything can replace the
// file, the command line read before the application object exists (so
// --help and --version work without a display and touch no device), then
// the application with its style and the program's main form.
#pragma once

#include "frontend/CommandLine.h"

#include <functional>
#include <map>
#include <string>

struct TWindowProgram {
    TProgramUsage usage; // what --help and --version say, and its own options
    // Takes the program's own options before any window exists; may be empty.
    std::function<void(const std::map<std::string, std::string>& values)> takeOptions;
    // Makes the main form (Application->CreateForm).
    std::function<void()> createMainForm;
};

// The program's exit status.
int RunWindowProgram(int argc, char** argv, const TWindowProgram& program);
