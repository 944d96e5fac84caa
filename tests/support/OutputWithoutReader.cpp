/*
 * Makes a pipe and closes its read end before handing out the write end as a stdio stream.
 */
#include "support/OutputWithoutReader.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

std::FILE* OutputWithoutReader()
{
#ifdef _WIN32
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, nullptr, 0))
        return nullptr;
    CloseHandle(read);
    return _fdopen(_open_osfhandle(reinterpret_cast<intptr_t>(write), _O_WRONLY | _O_BINARY), "wb");
#else
    // Otherwise the first write to the pipe would end the test process instead of failing.
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    if (pipe(ends) != 0)
        return nullptr;
    close(ends[0]);
    return fdopen(ends[1], "w");
#endif
}
