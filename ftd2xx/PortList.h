// The system's serial ports with what USB tells about them.
#pragma once

#include <string>
#include <vector>

struct PortInfo {
    std::string path;             // what OpenSerialPort takes
    std::string usbSerialNumber;  // empty when the port has none
    std::string usbProduct;
};

// The USB serial ports of the vendor now attached, in the system's order.
// False when the system cannot list its ports.
bool ListUsbSerialPorts(int vendorId, std::vector<PortInfo>& ports);

// A named port's USB metadata where it is a USB port; a pseudo-terminal, a
// missing path or another kind of port has none.
PortInfo DescribeSerialPort(const std::string& path);
