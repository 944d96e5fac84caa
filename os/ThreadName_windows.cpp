// SetThreadDescription exists from Windows 10 1607 on; it is looked up while
// the program runs so older systems (and Wine versions) simply keep no name.
#include "os/ThreadName.h"

#include "os/WideText.h"

#include <windows.h>

void NameCurrentThread(const char* name)
{
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (!kernel)
        return;
    const auto set =
        reinterpret_cast<SetDescription>(reinterpret_cast<void (*)()>(GetProcAddress(kernel, "SetThreadDescription")));
    if (set)
        set(GetCurrentThread(), WideFromUtf8(name).c_str());
}
