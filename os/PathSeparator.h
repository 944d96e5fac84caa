// How the system's paths separate a folder from the name after it.
#pragma once

// True for a character after which a file name starts: "/" on Linux; "/",
// "\" and the drive's ":" on Windows.
bool IsPathSeparator(char c);
