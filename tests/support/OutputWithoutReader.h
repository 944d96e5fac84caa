// A stream for tests whose reader has gone: the write end of a pipe whose
// read end is closed (`lumivane-dump | head -1` once head has ended).
#pragma once

#include <cstdio>

// Null when the system gives no pipe. On Linux SIGPIPE is ignored from then
// on, as the console programs ignore it.
std::FILE* OutputWithoutReader();
