#include "ExePath.h"

#include <unistd.h>

#include <vector>

namespace {

std::string ReadExecutablePath()
{
    // readlink neither says how long the link is nor ends the text with a
    // zero, so grow the buffer until the whole target fits.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string ExecutablePath()
{
    // Once the file is replaced, the system names it "<path> (deleted)".
    static const std::string path = ReadExecutablePath();
    return path;
}
