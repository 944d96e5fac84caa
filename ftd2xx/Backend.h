// What the FT_* calls need from a backend: the devices it lists, and one open
// device to move bytes through. The calls themselves (ftd2xx.cpp) own the
// handle table, the timeouts and the argument checks.
#pragma once

#include "ftd2xx/ftd2xx.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SerialPortInfo;  // os/SerialPortList.h

namespace ftd2xx {

struct DeviceEntry {
    std::string serialNumber;  // as listed: at most FT_SERIAL_NUMBER_SIZE bytes
    std::string description;   // as listed: at most FT_DESCRIPTION_SIZE bytes
    std::string location;      // the backend's own: a port path, a virtual index
};

class Device {
public:
    virtual ~Device() = default;
    // Until `count` bytes have come or `timeout` has passed; FT_OK with what
    // came, or FT_IO_ERROR when the device is gone.
    virtual FT_STATUS Read(unsigned char* buffer, DWORD count, std::chrono::milliseconds timeout, DWORD& received) = 0;
    virtual FT_STATUS Write(const unsigned char* buffer, DWORD count, std::chrono::milliseconds timeout, DWORD& written) = 0;
    virtual FT_STATUS QueueStatus(DWORD& waiting) = 0;
    // Drops what waits in both directions.
    virtual FT_STATUS Purge() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // The devices present now, in index order.
    virtual FT_STATUS List(std::vector<DeviceEntry>& devices) = 0;
    // Opens a device that List gave; null when it cannot be opened (the
    // backend has said why on standard error).
    virtual std::unique_ptr<Device> Open(const DeviceEntry& device) = 0;
};

// Finds the serial ports to list, in list order.
using FindSerialPorts = std::function<FT_STATUS(std::vector<SerialPortInfo>& ports)>;
// Serial ports as `find` gives them (tests script it), each with a serial
// number of its own (PortNaming.h).
std::unique_ptr<Backend> MakeSerialBackend(FindSerialPorts find);
// USB serial ports with the interface's vendor id, found by enumeration, in
// the natural order of their paths.
std::unique_ptr<Backend> MakeUsbSerialBackend();
// Exactly the ports named, in that order.
std::unique_ptr<Backend> MakePortListBackend(std::vector<std::string> paths);
// The maker's driver library (Windows: ftd2xx.dll) loaded while the program
// runs; null when it cannot be loaded or lacks one of the calls.
std::unique_ptr<Backend> MakeLibraryBackend(const std::string& library);
// `count` emulated interfaces VIRT0001, VIRT0002, ...
std::unique_ptr<Backend> MakeVirtualBackend(unsigned count);

// Copies a text into a fixed buffer: cut to `size` bytes, zero-terminated
// only when shorter than the buffer.
void CopyToBuffer(const std::string& text, char* buffer, std::size_t size);
// The first `size` bytes of a text, as a listing shows it.
std::string CutTo(const std::string& text, std::size_t size);

}  // namespace ftd2xx
