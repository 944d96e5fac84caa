#include "os/Environment.h"

#include "os/WideText.h"

#include <cstdlib>

std::string EnvironmentValue(const std::string& name)
{
    // The wide environment: the 8-bit one holds the ANSI code page's text.
    const wchar_t* value = _wgetenv(WideFromUtf8(name).c_str());
    return value ? Utf8FromWide(value) : "";
}

void SetEnvironmentValue(const std::string& name, const std::string& value)
{
    _wputenv_s(WideFromUtf8(name).c_str(), WideFromUtf8(value).c_str());
}
