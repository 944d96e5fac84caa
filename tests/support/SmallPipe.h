// A pipe of the smallest size, so that a dump fills it at once: the output
// of `lumivane-dump | less` with the pager paused, when nobody reads it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

struct SmallPipe {
    static constexpr int Size = 4096;
    int read = -1;
    int write = -1;
    SmallPipe()
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        read = ends[0];
        write = ends[1];
        fcntl(write, F_SETPIPE_SZ, Size);
    }
    ~SmallPipe()
    {
        if (read >= 0)
            close(read);
        CloseWrite();
    }
    SmallPipe(const SmallPipe&) = delete;
    SmallPipe& operator=(const SmallPipe&) = delete;
    void CloseWrite()
    {
        if (write >= 0)
            close(write);
        write = -1;
    }
};
