// SetupAPI lists the present devices of the ports class; the device instance
// id carries the USB vendor id and serial number, the bus-reported device
// description is the USB product string (the friendly name stands in where
// a device has none), and the device's registry key names its COM port.
#include "os/SerialPortList.h"

#include "os/UsbInstanceId.h"
#include "os/UsbProductName.h"
#include "os/WideText.h"

#include <windows.h>

#include <devguid.h>
#include <setupapi.h>

namespace {

std::wstring InstanceIdOf(HDEVINFO set, SP_DEVINFO_DATA& device)
{
    wchar_t id[512];
    if (!SetupDiGetDeviceInstanceIdW(set, &device, id, sizeof id / sizeof id[0], nullptr))
        return {};
    return id;
}

// The text the USB device reports as its product on the bus; mingw's headers
// declare the key without defining it.
const DEVPROPKEY BusReportedDeviceDesc{{0x540b947e, 0x8b40, 0x45bc, {0xa8, 0xa2, 0x6a, 0x0b, 0x89, 0x4c, 0xbd, 0xa2}},
                                       4};

std::wstring BusReportedDescriptionOf(HDEVINFO set, SP_DEVINFO_DATA& device)
{
    wchar_t text[256];
    DEVPROPTYPE type = 0;
    if (!SetupDiGetDevicePropertyW(set, &device, &BusReportedDeviceDesc, &type, reinterpret_cast<BYTE*>(text),
                                   sizeof text - sizeof text[0], nullptr, 0) ||
        type != DEVPROP_TYPE_STRING)
        return {};
    text[sizeof text / sizeof text[0] - 1] = L'\0';
    return text;
}

std::wstring FriendlyNameOf(HDEVINFO set, SP_DEVINFO_DATA& device)
{
    wchar_t name[256];
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_FRIENDLYNAME, &type, reinterpret_cast<BYTE*>(name),
                                           sizeof name - sizeof name[0], nullptr) ||
        type != REG_SZ)
        return {};
    name[sizeof name / sizeof name[0] - 1] = L'\0';
    return name;
}

// "COM5"; empty when the device is no COM port.
std::wstring PortNameOf(HDEVINFO set, SP_DEVINFO_DATA& device)
{
    const HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE)
        return {};
    wchar_t name[64] = {};
    DWORD size = sizeof name - sizeof name[0];
    DWORD type = 0;
    const bool ok =
        RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size) == ERROR_SUCCESS &&
        type == REG_SZ;
    RegCloseKey(key);
    return ok ? name : L"";
}

// Calls `visit` for each present port with its instance id; false when the
// system cannot list them.
template <typename Visit>
bool ForEachPort(Visit visit)
{
    const HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE)
        return false;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i)
        visit(set, device);
    SetupDiDestroyDeviceInfoList(set);
    return true;
}

std::string ProductOf(HDEVINFO set, SP_DEVINFO_DATA& device)
{
    return UsbProductName(Utf8FromWide(BusReportedDescriptionOf(set, device)),
                          Utf8FromWide(FriendlyNameOf(set, device)));
}

SerialPortInfo InfoOf(HDEVINFO set, SP_DEVINFO_DATA& device, const UsbInstanceId& usb)
{
    return {Utf8FromWide(PortNameOf(set, device)), usb.serialNumber, ProductOf(set, device)};
}

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// "\\.\COM12" and "com12" both name COM12.
std::string PortNameOfPath(const std::string& path)
{
    const std::string prefix = "\\\\.\\";
    return Upper(path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path);
}

} // namespace

bool ListUsbSerialPorts(int vendorId, std::vector<SerialPortInfo>& ports)
{
    ports.clear();
    return ForEachPort([&](HDEVINFO set, SP_DEVINFO_DATA& device) {
        const UsbInstanceId usb = ParseUsbInstanceId(Utf8FromWide(InstanceIdOf(set, device)));
        if (usb.vendorId != vendorId)
            return;
        SerialPortInfo info = InfoOf(set, device, usb);
        if (!info.path.empty())
            ports.push_back(std::move(info));
    });
}

SerialPortInfo SerialPortInfoOf(const std::string& path)
{
    SerialPortInfo info{path, {}, {}};
    const std::string wanted = PortNameOfPath(path);
    ForEachPort([&](HDEVINFO set, SP_DEVINFO_DATA& device) {
        if (Upper(Utf8FromWide(PortNameOf(set, device))) != wanted)
            return;
        const UsbInstanceId usb = ParseUsbInstanceId(Utf8FromWide(InstanceIdOf(set, device)));
        if (usb.vendorId < 0)
            return;
        info.usbSerialNumber = usb.serialNumber;
        info.usbProduct = ProductOf(set, device);
    });
    return info;
}
