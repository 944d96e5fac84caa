// Real interfaces behind serial ports: found by USB enumeration (vendor id
// 0x0403), or named one by one in LUMIVANE_DEVICES. libserialport supplies the
// USB metadata; the bytes move through SerialPort.h.
#include "ftd2xx/Backend.h"

#include "ftd2xx/LowLatency.h"
#include "ftd2xx/PortNaming.h"
#include "ftd2xx/SerialPort.h"

#include <libserialport.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

using ftd2xx::SerialPortInfo;

constexpr int InterfaceVendorId = 0x0403;

std::string TextOrEmpty(const char* text)
{
    return text ? text : "";
}

SerialPortInfo InfoOf(const sp_port* port)
{
    return {TextOrEmpty(sp_get_port_name(port)), TextOrEmpty(sp_get_port_usb_serial(port)),
            TextOrEmpty(sp_get_port_usb_product(port))};
}

// A named port's USB metadata where it is a USB port; a pseudo-terminal, a
// missing path or another kind of port has none.
SerialPortInfo InfoOfPath(const std::string& path)
{
    SerialPortInfo info{path, {}, {}};
    sp_port* port = nullptr;
    if (sp_get_port_by_name(path.c_str(), &port) != SP_OK)
        return info;
    if (sp_get_port_transport(port) == SP_TRANSPORT_USB) {
        const SerialPortInfo usb = InfoOf(port);
        info.usbSerialNumber = usb.usbSerialNumber;
        info.usbProduct = usb.usbProduct;
    }
    sp_free_port(port);
    return info;
}

FT_STATUS FindUsbPorts(std::vector<SerialPortInfo>& ports)
{
    sp_port** list = nullptr;
    if (sp_list_ports(&list) != SP_OK)
        return FT_IO_ERROR;
    ports.clear();
    for (sp_port** p = list; *p; ++p) {
        int vid = 0;
        int pid = 0;
        if (sp_get_port_transport(*p) == SP_TRANSPORT_USB && sp_get_port_usb_vid_pid(*p, &vid, &pid) == SP_OK &&
            vid == InterfaceVendorId)
            ports.push_back(InfoOf(*p));
    }
    sp_free_port_list(list);
    // The system lists ports in no fixed order; indexes must stay put.
    std::sort(ports.begin(), ports.end(),
              [](const SerialPortInfo& a, const SerialPortInfo& b) { return ftd2xx::NaturalLess(a.path, b.path); });
    return FT_OK;
}

std::vector<ftd2xx::DeviceEntry> Entries(const std::vector<SerialPortInfo>& ports)
{
    const std::vector<std::string> serials = ftd2xx::UniqueSerialNumbers(ports);
    std::vector<ftd2xx::DeviceEntry> entries;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const SerialPortInfo& p = ports[i];
        entries.push_back({serials[i], ftd2xx::CutTo(p.usbProduct.empty() ? p.path : p.usbProduct, FT_DESCRIPTION_SIZE),
                           p.path});
    }
    return entries;
}

// What the user can do about a failed open, by its cause; null when there is
// nothing to add.
const char* OpenFailureHint(int cause)
{
    switch (cause) {
    case EACCES:
    case EPERM:
        return "this user may not use the port: install Lumivane's package, whose udev rule gives the user at "
               "the computer access, or join the dialout group (sudo adduser $USER dialout, then log in again)";
    case EBUSY:
        return "another program is using the port; end it and start Lumivane again";
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return "the port is gone; plug the interface in again";
    case ENOTTY:
        return "this is no serial port";
    case SerialPortKeptCookedMode:
        return "it would echo received bytes back to the interface; see stty -a -F on the port";
    default:
        return nullptr;
    }
}

// The error dialog and the log line name the interface; standard error (the
// journal, for a desktop program) says why it could not be opened.
void ReportOpenFailure(const std::string& path, int cause)
{
    const char* what = cause == SerialPortKeptCookedMode ? "The port kept echo, line editing or XON/XOFF"
                                                          : std::strerror(cause);
    std::fprintf(stderr, "lumivane: %s: %s\n", path.c_str(), what);
    if (const char* hint = OpenFailureHint(cause))
        std::fprintf(stderr, "lumivane: %s\n", hint);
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
    int cause = 0;
    const int fd = OpenSerialPort(path, cause);
    if (fd < 0) {
        ReportOpenFailure(path, cause);
        return nullptr;
    }
    RequestLowLatency(fd);  // a port that refuses works as before, a little slower
    return std::make_unique<SerialDevice>(fd);
}

class SerialBackend final : public ftd2xx::Backend {
public:
    explicit SerialBackend(ftd2xx::FindSerialPorts find) : FFind(std::move(find)) {}

    FT_STATUS List(std::vector<ftd2xx::DeviceEntry>& devices) override
    {
        std::vector<SerialPortInfo> ports;
        if (const FT_STATUS s = FFind(ports); s != FT_OK)
            return s;
        devices = Entries(ports);
        return FT_OK;
    }

    std::unique_ptr<ftd2xx::Device> Open(const ftd2xx::DeviceEntry& device) override { return OpenPort(device.location); }

private:
    ftd2xx::FindSerialPorts FFind;
};

}  // namespace

std::unique_ptr<ftd2xx::Backend> ftd2xx::MakeSerialBackend(FindSerialPorts find)
{
    return std::make_unique<SerialBackend>(std::move(find));
}

std::unique_ptr<ftd2xx::Backend> ftd2xx::MakeUsbSerialBackend()
{
    return MakeSerialBackend(FindUsbPorts);
}

std::unique_ptr<ftd2xx::Backend> ftd2xx::MakePortListBackend(std::vector<std::string> paths)
{
    return MakeSerialBackend([paths = std::move(paths)](std::vector<SerialPortInfo>& ports) {
        ports.clear();
        for (const auto& path : paths)
            ports.push_back(InfoOfPath(path));
        return FT_STATUS{FT_OK};
    });
}
