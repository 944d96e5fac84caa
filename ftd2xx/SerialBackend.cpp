// Real interfaces behind serial ports: found by USB enumeration (vendor id
// 0x0403), or named one by one in LUMIVANE_DEVICES. libserialport supplies the
// USB metadata; the bytes move through SerialPort.h.
#include "ftd2xx/Backend.h"

#include "os/LowLatency.h"
#include "os/SerialPort.h"

#include <libserialport.h>

#include <algorithm>

namespace {

constexpr int InterfaceVendorId = 0x0403;

struct PortInfo {
    std::string path;
    std::string usbSerialNumber;  // empty when the port has none
    std::string usbProduct;
};

std::string TextOrEmpty(const char* text)
{
    return text ? text : "";
}

PortInfo InfoOf(const sp_port* port)
{
    return {TextOrEmpty(sp_get_port_name(port)), TextOrEmpty(sp_get_port_usb_serial(port)),
            TextOrEmpty(sp_get_port_usb_product(port))};
}

// A named port's USB metadata where it is a USB port; a pseudo-terminal, a
// missing path or another kind of port has none.
PortInfo InfoOfPath(const std::string& path)
{
    PortInfo info{path, {}, {}};
    sp_port* port = nullptr;
    if (sp_get_port_by_name(path.c_str(), &port) != SP_OK)
        return info;
    if (sp_get_port_transport(port) == SP_TRANSPORT_USB) {
        const PortInfo usb = InfoOf(port);
        info.usbSerialNumber = usb.usbSerialNumber;
        info.usbProduct = usb.usbProduct;
    }
    sp_free_port(port);
    return info;
}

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
        sp_port** list = nullptr;
        if (sp_list_ports(&list) != SP_OK)
            return FT_IO_ERROR;
        std::vector<PortInfo> ports;
        for (sp_port** p = list; *p; ++p) {
            int vid = 0;
            int pid = 0;
            if (sp_get_port_transport(*p) == SP_TRANSPORT_USB && sp_get_port_usb_vid_pid(*p, &vid, &pid) == SP_OK &&
                vid == InterfaceVendorId)
                ports.push_back(InfoOf(*p));
        }
        sp_free_port_list(list);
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
            ports.push_back(InfoOfPath(path));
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
