// Whole-file access for the settings file: read a regular file at once, and
// replace a file's content as one step (a new file beside it renamed over it),
// so a failure on the way leaves the old file whole.
#pragma once

#include <string>

enum class LoadResult { Loaded, Missing, Failed };

// Reads a regular file whole. A folder, device or unreadable file fails.
LoadResult LoadFile(const std::string& path, std::string& text);

// Replaces the file's content, keeping its permissions; false when that
// fails, the old file then being as it was. A file the user may not write
// stays as it is.
bool ReplaceFile(const std::string& path, const std::string& text);

// The path a write replaces: where a symbolic link points, so that the link
// stays, also when it points at no file yet (the write creates it there, as
// a write through the link does).
std::string WriteTarget(const std::string& path);
