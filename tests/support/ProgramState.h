// Puts the program's unit-level state back to its start values between tests
// that create the main window more than once in one process.
#pragma once

#include "app/dmxread.h"
#include "device/D2XXUnit.h"
#include "protocol/USBDMXPro.h"

inline void ResetProgramState()
{
    Creating = false;
    ChannelCount = 0;
    ChannelLabels.clear();
    DmxHeader.clear();
    ReadingSnapshot = false;
    LastReply.clear();
    SelectedSerial.clear();
    InterfaceOpen = false;
    DeviceHandle = 0;
    ErrorReportsEnabled = true;
    LastIoStatus = 0;
    DeviceCount = 0;
    DeviceString.clear();
}
