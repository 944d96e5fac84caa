// Puts the program's unit-level state back to its start values between tests
// that create the main window more than once in one process.
#pragma once

#include "CoreState.h"
#include "app/dmxread.h"

inline void ResetProgramState()
{
    Creating = false;
    ChannelCount = 0;
    ChannelLabels.clear();
    ResetCoreState();
}
