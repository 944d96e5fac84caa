// What a Windows device instance id tells about a USB serial port, e.g.
//   USB\VID_0403&PID_6001\A1B2C3D4           the system's USB serial driver
//   FTDIBUS\VID_0403+PID_6001+A1B2C3D4A\0000  the maker's bus driver, which
//                                             appends the channel letter
#pragma once

#include <string>

struct UsbInstanceId {
    int vendorId = -1;          // -1 when the id is no USB device's
    std::string serialNumber;   // empty when the device has none of its own
};

UsbInstanceId ParseUsbInstanceId(const std::string& instanceId);
