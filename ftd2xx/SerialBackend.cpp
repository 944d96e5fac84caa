// Real interfaces behind serial ports: found by USB enumeration (vendor id
// 0x0403), or named one by one in LUMIVANE_DEVICES. os/SerialPortList.h
// supplies the USB metadata; the bytes move through os/SerialPort.h.
#include "ftd2xx/Backend.h"

#include "os/LowLatency.h"
#include "os/SerialPort.h"
#include "os/SerialPortList.h"

#include <algorithm>

namespace {

constexpr int InterfaceVendorId = 0x0403;

using PortInfo = SerialPortInfo;

// The serial number of a port without one of its own: the path where it fits
// the serial-number buffer (a full buffer without a zero byte is legal), else
// PORT1, PORT2, ... by the port's place in the list.
std::string StandInSerialNumber(const std::string& path, std::size_t place)
{
    if (path.size() <= FT_SERIAL_NUMBER_SIZE)
        return path;
    return "PORT" + std::to_string(place + 1);
}

std::vector<ftd2xx::DeviceEntry> Entries(const std::vector<PortInfo>& ports)
{
    std::vector<ftd2xx::DeviceEntry> entries;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const PortInfo& p = ports[i];
        entries.push_back({p.usbSerialNumber.empty() ? StandInSerialNumber(p.path, i)
                                                     : ftd2xx::CutTo(p.usbSerialNumber, FT_SERIAL_NUMBER_SIZE),
                           ftd2xx::CutTo(p.usbProduct.empty() ? p.path : p.usbProduct, FT_DESCRIPTION_SIZE),
                           p.path});
    }
    return entries;
}

class SerialDevice final : public ftd2xx::Device {
public:
    explicit SerialDevice(int fd) : FFd(fd) {}
    ~SerialDevice() override { CloseSerialPort(FFd); }
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    FT_STATUS Read(unsigned char* buffer, DWORD count, std::chrono::milliseconds timeout, DWORD& received) override
    {
        std::size_t n = 0;
        const bool ok = ReadSerialPort(FFd, buffer, count, timeout, n);
        received = static_cast<DWORD>(n);
        return ok ? FT_OK : FT_IO_ERROR;
    }

    FT_STATUS Write(const unsigned char* buffer, DWORD count, std::chrono::milliseconds timeout, DWORD& written) override
    {
        std::size_t n = 0;
        const bool ok = WriteSerialPort(FFd, buffer, count, timeout, n);
        written = static_cast<DWORD>(n);
        return ok ? FT_OK : FT_IO_ERROR;
    }

    FT_STATUS QueueStatus(DWORD& waiting) override
    {
        std::size_t n = 0;
        if (!SerialPortWaiting(FFd, n))
            return FT_IO_ERROR;
        waiting = static_cast<DWORD>(n);
        return FT_OK;
    }

    FT_STATUS Purge() override { return PurgeSerialPort(FFd) ? FT_OK : FT_IO_ERROR; }

private:
    int FFd;
};

std::unique_ptr<ftd2xx::Device> OpenPort(const std::string& path)
{
    const int fd = OpenSerialPort(path);
    if (fd < 0)
        return nullptr;
    RequestLowLatency(fd);  // a port that refuses works as before, a little slower
    return std::make_unique<SerialDevice>(fd);
}

class UsbSerialBackend final : public ftd2xx::Backend {
public:
    FT_STATUS List(std::vector<ftd2xx::DeviceEntry>& devices) override
    {
        std::vector<PortInfo> ports;
        if (!ListUsbSerialPorts(InterfaceVendorId, ports))
            return FT_IO_ERROR;
        // The system lists ports in no fixed order; indexes must stay put.
        std::sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) { return a.path < b.path; });
        devices = Entries(ports);
        return FT_OK;
    }

    std::unique_ptr<ftd2xx::Device> Open(const ftd2xx::DeviceEntry& device) override { return OpenPort(device.location); }
};

class PortListBackend final : public ftd2xx::Backend {
public:
    explicit PortListBackend(std::vector<std::string> paths) : FPaths(std::move(paths)) {}

    FT_STATUS List(std::vector<ftd2xx::DeviceEntry>& devices) override
    {
        std::vector<PortInfo> ports;
        for (const auto& path : FPaths)
            ports.push_back(SerialPortInfoOf(path));
        devices = Entries(ports);
        return FT_OK;
    }

    std::unique_ptr<ftd2xx::Device> Open(const ftd2xx::DeviceEntry& device) override { return OpenPort(device.location); }

private:
    std::vector<std::string> FPaths;
};

}  // namespace

std::unique_ptr<ftd2xx::Backend> ftd2xx::MakeUsbSerialBackend()
{
    return std::make_unique<UsbSerialBackend>();
}

std::unique_ptr<ftd2xx::Backend> ftd2xx::MakePortListBackend(std::vector<std::string> paths)
{
    return std::make_unique<PortListBackend>(std::move(paths));
}
