// Windows keeps a priority per thread, relative to the process's priority
// class; the seven levels map one to one.
#include "ThreadPriority.h"

#include <windows.h>

namespace {

int LevelFor(TThreadPriority priority)
{
    switch (priority) {
    case tpIdle:
        return THREAD_PRIORITY_IDLE;
    case tpLowest:
        return THREAD_PRIORITY_LOWEST;
    case tpLower:
        return THREAD_PRIORITY_BELOW_NORMAL;
    case tpNormal:
        return THREAD_PRIORITY_NORMAL;
    case tpHigher:
        return THREAD_PRIORITY_ABOVE_NORMAL;
    case tpHighest:
        return THREAD_PRIORITY_HIGHEST;
    case tpTimeCritical:
        return THREAD_PRIORITY_TIME_CRITICAL;
    }
    // Reached only by a value outside the seven enumerators, which then counts as normal.
    return THREAD_PRIORITY_NORMAL;
}

} // namespace

long CurrentThreadSystemId()
{
    return static_cast<long>(GetCurrentThreadId());
}

bool ApplyThreadPriority(long threadId, TThreadPriority priority)
{
    // The handle asks for no more than the right to set thread information, which
    // SetThreadPriority needs. An id that names no thread gives no handle, and the call reports
    // false.
    const HANDLE thread = OpenThread(THREAD_SET_INFORMATION, FALSE, static_cast<DWORD>(threadId));
    if (!thread)
        return false;
    const bool applied = SetThreadPriority(thread, LevelFor(priority)) != 0;
    // The handle is closed whether or not the priority was applied; the thread itself runs on.
    CloseHandle(thread);
    return applied;
}
