// Puts the protocol's and the device layer's unit-level state back to its
// start values between tests.
#pragma once

#include "device/D2XXUnit.h"
#include "windowprotocol/USBDMXPro.h"

inline void ResetCoreState()
{
    ReadingSnapshot = false;
    LastReply.clear();
    SelectedSerial.Clear();
    InterfaceOpen = false;
    DeviceHandle = 0;
    DeviceCount = 0;
    DeviceString.Clear();
}
