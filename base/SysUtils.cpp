#include "base/SysUtils.h"

#include "os/PathSeparator.h"

#include <algorithm>

std::string ChangeFileExt(const std::string& path, const std::string& ext)
{
    // Only a dot inside the file name starts an extension, not one in a folder name.
    const auto separator = std::find_if(path.rbegin(), path.rend(), IsPathSeparator);
    const std::size_t nameStart = static_cast<std::size_t>(path.rend() - separator);
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        return path + ext;
    return path.substr(0, dot) + ext;
}
