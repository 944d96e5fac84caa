// The command line: --help and --version print and exit before any window
// or device is touched; Qt's own display options pass through to Qt.
#pragma once

#include <QStringList>
#include <optional>

// The exit status when the program should end at once (0 after --help or
// --version, 2 for an unknown option or argument), or nothing to start.
// Output goes to the given streams.
std::optional<int> HandleCommandLine(const QStringList& arguments, FILE* out, FILE* err);
