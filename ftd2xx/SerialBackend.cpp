// Real interfaces behind serial ports: found by USB enumeration (vendor id
// 0x0403), or named one by one in LUMIVANE_DEVICES. libserialport supplies the
// USB metadata; the bytes move through SerialPort.h.
#include "ftd2xx/Backend.h"

#include "ftd2xx/PortNaming.h"
#include "os/LowLatency.h"
#include "os/SerialPort.h"
#include "os/SerialPortList.h"

#include <algorithm>
#include <cstdio>

namespace {


constexpr int InterfaceVendorId = 0x0403;

FT_STATUS FindUsbPorts(std::vector<SerialPortInfo>& ports)
{
    if (!ListUsbSerialPorts(InterfaceVendorId, ports))
        return FT_IO_ERROR;
    // The system lists ports in no fixed order; indexes must stay put.
    std::sort(ports.begin(), ports.end(),
              [](const SerialPortInfo& a, const SerialPortInfo& b) { return ftd2xx::NaturalLess(a.path, b.path); });
    return FT_OK;
}

// Entry i takes serial number i, so the ports must already be in their final order: the appended
// letters and the PORTn names follow list position.
std::vector<ftd2xx::DeviceEntry> Entries(const std::vector<SerialPortInfo>& ports)
{
    const std::vector<std::string> serials = ftd2xx::UniqueSerialNumbers(ports);
    std::vector<ftd2xx::DeviceEntry> entries;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const SerialPortInfo& p = ports[i];
        // A port without a product name is described by its path. Only the description is cut, to
        // 64 bytes; the path goes in whole as the location, because opening uses it.
        entries.push_back({serials[i], ftd2xx::CutTo(p.usbProduct.empty() ? p.path : p.usbProduct, FT_DESCRIPTION_SIZE),
                           p.path});
    }
    return entries;
}

// The error dialog and the log line name the interface; standard error (the
// journal, for a desktop program) says why it could not be opened.
void ReportOpenFailure(const std::string& path, int cause)
{
    std::fprintf(stderr, "lumivane: %s: %s\n", path.c_str(), SerialOpenFailureText(cause).c_str());
    if (const char* hint = SerialOpenFailureHint(cause))
        std::fprintf(stderr, "lumivane: %s\n", hint);
}

// Owns the descriptor from construction on and closes it when destroyed, which FT_Close triggers
// by resetting its pointer. Copying is deleted because two owners would close the same descriptor
// twice.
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
        // Set before the result is looked at, so a failed read still reports the count the port
        // gave.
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
        // On failure `waiting` keeps the caller's value, unlike the counts of Read and Write.
        if (!SerialPortWaiting(FFd, n))
            return FT_IO_ERROR;
        waiting = static_cast<DWORD>(n);
        return FT_OK;
    }

    FT_STATUS Purge() override { return PurgeSerialPort(FFd) ? FT_OK : FT_IO_ERROR; }

private:
    int FFd;
};

// Null means the port did not open; FT_OpenEx turns that into FT_DEVICE_NOT_OPENED, so the cause
// is reported here, before it is lost.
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

// Keeps only the finder, no list: each List call searches afresh, and the caller holds the entries
// it later passes to Open.
class SerialBackend final : public ftd2xx::Backend {
public:
    explicit SerialBackend(ftd2xx::FindSerialPorts find) : FFind(std::move(find)) {}

    FT_STATUS List(std::vector<ftd2xx::DeviceEntry>& devices) override
    {
        std::vector<SerialPortInfo> ports;
        // A failed search returns its status and leaves `devices` as it was.
        if (const FT_STATUS s = FFind(ports); s != FT_OK)
            return s;
        devices = Entries(ports);
        return FT_OK;
    }

    // Opens by path, not by serial number, since the serial number may be a made-up one such as
    // PORT2.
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
    // The lambda owns the paths, so they live as long as the backend. They are listed in the order
    // given, without sorting: "COM5,COM3" makes COM5 index 0.
    return MakeSerialBackend([paths = std::move(paths)](std::vector<SerialPortInfo>& ports) {
        ports.clear();
        for (const auto& path : paths)
            ports.push_back(SerialPortInfoOf(path));
        return FT_STATUS{FT_OK};
    });
}
