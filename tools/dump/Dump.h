// lumivane-dump's run: opens the interface, asks it for what it receives,
// writes one line per frame (or the figures of each second) until the count,
// the time or a stop request ends it, and leaves the interface output-only.
#pragma once

#include "tools/dump/DumpOptions.h"

#include <cstdio>

// Frames go to `out` unless the options name a file; messages, the line
// status and the summary go to `err`. The exit status: 0 after a normal end
// (the count, the time, a stop request, also while a write waited, or a
// reader of the output that has gone), 1 when the interface cannot be had or
// is lost, or the output cannot be written.
int RunDump(const DumpOptions& options, std::FILE* out, std::FILE* err);
