#include "ExePath.h"

#include "WideText.h"

#include <windows.h>

#include <string>

namespace {

std::string ReadExecutablePath()
{
    // GetModuleFileNameW cuts the path to the buffer without saying how long
    // it is, so grow the buffer until the path fits; a long path (with the
    // \\?\ prefix) may hold up to 32767 characters.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            return Utf8FromWide(buffer);
        }
        if (buffer.size() >= 32768)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::string ExecutablePath()
{
    // Taken once, as on Linux: the same path for the whole run.
    static const std::string path = ReadExecutablePath();
    return path;
}
