// dlopen with the system's search rules; symbols bound when first called.
#include "SharedLibrary.h"

#include <dlfcn.h>

SharedLibrary* LoadSharedLibrary(const std::string& name)
{
    return static_cast<SharedLibrary*>(dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void* SharedLibrarySymbol(SharedLibrary* library, const char* name)
{
    return dlsym(library, name);
}

std::string InterfaceDriverLibraryName()
{
    return {};
}
