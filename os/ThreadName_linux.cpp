/*
 * Gives the calling thread its name through pthread_setname_np, ignoring the result.
 */
#include "os/ThreadName.h"

#include <pthread.h>

void NameCurrentThread(const char* name)
{
    pthread_setname_np(pthread_self(), name);
}
