#include "os/HostName.h"

#include "os/WideText.h"

#include <windows.h>

std::string HostName()
{
    // The DNS host name, in the system's own UTF-16: the NetBIOS name would
    // be cut to 15 characters and upper case.
    DWORD size = 0;
    GetComputerNameExW(ComputerNameDnsHostname, nullptr, &size);
    if (size == 0)
        return {};
    std::wstring name(size, L'\0');
    if (!GetComputerNameExW(ComputerNameDnsHostname, name.data(), &size))
        return {};
    name.resize(size);
    return Utf8FromWide(name);
}
