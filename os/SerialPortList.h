// Which serial ports the system has, with the USB metadata of each.
#pragma once

#include <string>
#include <vector>

struct SerialPortInfo {
    std::string path;
    std::string usbSerialNumber; // empty when the port has none
    std::string usbProduct;
};

// The USB serial ports of the given vendor id, in the system's order (no
// fixed one); false when the system cannot list its ports.
bool ListUsbSerialPorts(int vendorId, std::vector<SerialPortInfo>& ports);

// A named port's USB metadata where it is a USB port; a pseudo-terminal, a
// missing path or another kind of port has none.
SerialPortInfo SerialPortInfoOf(const std::string& path);
