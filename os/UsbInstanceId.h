// What a Windows device instance id tells about a USB serial port. Two forms:
//   USB\VID_0403&PID_6001\A1B2C3D4   the system's own USB serial driver: the
//                                    serial number is the last level (made
//                                    up, with '&' in it, for a device
//                                    without one)
//   <BUS>\VID_0403+PID_6001+A1B2C3D4A\0000
//                                    a vendor's bus driver: '+' joins vendor,
//                                    product and serial number, followed by
//                                    the channel letter
#pragma once

#include <string>

struct UsbInstanceId {
    int vendorId = -1; // -1 when the id is no USB device's
    std::string serialNumber; // empty when the device has none of its own
};

UsbInstanceId ParseUsbInstanceId(const std::string& instanceId);
