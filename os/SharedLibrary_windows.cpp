// LoadLibraryExW limited to the program's folder and the system folders: a
// library of that name in the working folder or on PATH is not picked up.
#include "SharedLibrary.h"

#include "WideText.h"

#include <windows.h>

SharedLibrary* LoadSharedLibrary(const std::string& name)
{
    return reinterpret_cast<SharedLibrary*>(
        LoadLibraryExW(WideFromUtf8(name).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
}

void* SharedLibrarySymbol(SharedLibrary* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

std::string InterfaceDriverLibraryName()
{
    return "ftd2xx.dll";
}
