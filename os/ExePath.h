// The running program's own executable file.
#pragma once

#include <string>

// Full path of the running executable as the operating system knows it, so it
// depends neither on the command line nor on the working folder. Empty when
// the system cannot tell.
std::string ExecutablePath();
