// A library of the system loaded while the program runs, so that the program
// starts also where the library is missing.
#pragma once

#include <string>

struct SharedLibrary;

// Loads the library from the program's folder or the system's; null when it
// cannot be found or loaded.
SharedLibrary* LoadSharedLibrary(const std::string& name);

// The address of an exported function; null when the library has none by
// that name.
void* SharedLibrarySymbol(SharedLibrary* library, const char* name);

// The file name of the interface maker's driver library where the program
// goes through it ("ftd2xx.dll" on Windows); empty on Linux, where the
// kernel's USB serial driver serves the interface and no library is tried.
std::string InterfaceDriverLibraryName();
