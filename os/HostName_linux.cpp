#include "os/HostName.h"

#include <unistd.h>

std::string HostName()
{
    char name[256] = {};
    // A name that fills the buffer may be cut without its final NUL.
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}
