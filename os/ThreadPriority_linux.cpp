// Linux keeps a nice value per thread, so each worker's priority is its own:
// from 19 (idle) to -20 (time critical), 0 being the normal one. Lowering a
// nice value below the process limit needs CAP_SYS_NICE.
#include "os/ThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {

int NiceFor(TThreadPriority priority)
{
    switch (priority) {
    case tpIdle:
        return 19;
    case tpLowest:
        return 10;
    case tpLower:
        return 5;
    case tpNormal:
        return 0;
    case tpHigher:
        return -5;
    case tpHighest:
        return -10;
    case tpTimeCritical:
        return -20;
    }
    return 0;
}

} // namespace

long CurrentThreadSystemId()
{
    return gettid();
}

bool ApplyThreadPriority(long threadId, TThreadPriority priority)
{
    return setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), NiceFor(priority)) == 0;
}
