// The running program's own executable file.
#pragma once

#include <string>

// Full path of the running executable as the operating system knows it, so it
// depends neither on the command line nor on the working folder. Taken at the
// first call, which the program makes at start-up, and the same for the whole
// run: an executable replaced while the program runs (a rebuild, an update)
// changes it no more. Empty when the system cannot tell.
std::string ExecutablePath();
