#include "os/LowLatency.h"

// A COM port's latency timer is a setting of its driver (the device's
// advanced port settings), not one a program can ask for.
bool RequestLowLatency(int)
{
    return false;
}
