// A small text file read and replaced as a whole, as the settings file is.
// Paths are UTF-8.
#pragma once

#include <string>

enum class LoadResult { Loaded, Missing, Failed };

// Reads a regular file whole. A folder, device or unreadable file fails.
LoadResult LoadWholeFile(const std::string& path, std::string& text);

// Replaces the file's content as one step: the new text goes to a file beside
// it, which then takes the old one's place, so a failure on the way leaves the
// old file whole and no file beside it. The replacement keeps the old file's
// permissions. A file the user may not write stays as it is, although
// replacing it would work.
bool ReplaceWholeFile(const std::string& path, const std::string& text);

// The path a write replaces: the target of a symbolic link, so the link stays.
std::string WriteTargetOf(const std::string& path);
