/*
 * Only the slash counts: a backslash or colon is part of a name.
 */
#include "os/PathSeparator.h"

bool IsPathSeparator(char c)
{
    return c == '/';
}
