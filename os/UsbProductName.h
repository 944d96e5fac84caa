// The product name a Windows port listing gives a USB serial port: the
// product string the device reports on the bus (its bus-reported device
// description, e.g. "USBDMX Pro"); only for a device without one, the
// port's friendly name (e.g. "USB Serial Port (COM5)"), which names the
// driver's kind of port rather than the product.
#pragma once

#include <string>

// Both texts as the system gives them, empty where it has none; a
// description of blanks alone counts as none.
std::string UsbProductName(const std::string& busReportedDescription, const std::string& friendlyName);
