// The eight FT_* calls over the backend chosen at the first call, and the
// table of open devices that the handles index.
#include "ftd2xx/ftd2xx.h"

#include "ftd2xx/Backend.h"
#include "ftd2xx/BackendSelect.h"
#include "os/Environment.h"
#include "os/SharedLibrary.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

using std::chrono::milliseconds;

// Read and write timeouts of a device before FT_SetTimeouts: long enough for
// any reply, short enough that a forgotten FT_SetTimeouts never hangs.
constexpr milliseconds DefaultTimeout{300};
constexpr unsigned MaxVirtualDevices = 9999;

struct OpenDevice {
    std::unique_ptr<ftd2xx::Device> device; // null once closed
    std::string location;
    milliseconds readTimeout = DefaultTimeout;
    milliseconds writeTimeout = DefaultTimeout;
};

std::unique_ptr<ftd2xx::Backend> TheBackend;
// The devices as the latest count query listed them. The queries by index and
// opening read this list, so one discovery lists the devices once, and an
// index or serial number means the device it meant when it was listed.
std::optional<std::vector<ftd2xx::DeviceEntry>> TheList;
// Handle h is element h - 1. Closed devices keep their place, so a handle is
// never given out twice.
std::vector<OpenDevice> OpenDevices;

// "12" -> 12; anything but one to four digits -> nothing.
bool ParseVirtualCount(std::string_view text, unsigned& count)
{
    if (text.empty() || text.size() > 4 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    count = static_cast<unsigned>(std::atoi(std::string(text).c_str()));
    return count <= MaxVirtualDevices;
}

// "a,b,,c" -> a, b, c: empty places are skipped.
std::vector<std::string> SplitPaths(std::string_view text)
{
    std::vector<std::string> paths;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const auto item = text.substr(0, comma);
        if (!item.empty())
            paths.emplace_back(item);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    return paths;
}

std::unique_ptr<ftd2xx::Backend> ChooseBackend(const std::string& setting)
{
    const std::string_view value = setting;
    if (value.empty()) {
        // The maker's driver where the system has one and it is installed;
        // the serial ports of its devices where not, rather than a program
        // that cannot start.
        const std::string driver = InterfaceDriverLibraryName();
        if (!driver.empty())
            if (auto library = ftd2xx::MakeLibraryBackend(driver))
                return library;
        return ftd2xx::MakeUsbSerialBackend();
    }
    if (value == "virtual")
        return ftd2xx::MakeVirtualBackend(1);
    constexpr std::string_view virtualPrefix = "virtual:";
    if (value.starts_with(virtualPrefix)) {
        unsigned count = 0;
        if (!ParseVirtualCount(value.substr(virtualPrefix.size()), count))
            std::fprintf(stderr, "LUMIVANE_DEVICES=%s: the count must be 0 to %u; no interface is listed\n",
                         setting.c_str(), MaxVirtualDevices);
        return ftd2xx::MakeVirtualBackend(count);
    }
    return ftd2xx::MakePortListBackend(SplitPaths(value));
}

ftd2xx::Backend& Backend()
{
    if (!TheBackend)
        TheBackend = ChooseBackend(EnvironmentValue("LUMIVANE_DEVICES"));
    return *TheBackend;
}

OpenDevice* Lookup(FT_HANDLE handle)
{
    if (handle == 0 || handle > OpenDevices.size())
        return nullptr;
    OpenDevice& d = OpenDevices[handle - 1];
    return d.device ? &d : nullptr;
}

bool IsOpen(const std::string& location)
{
    return std::any_of(OpenDevices.begin(), OpenDevices.end(),
                       [&](const OpenDevice& d) { return d.device && d.location == location; });
}

FT_STATUS TakeList()
{
    TheList.reset();
    std::vector<ftd2xx::DeviceEntry> devices;
    const FT_STATUS s = Backend().List(devices);
    if (s == FT_OK)
        TheList = std::move(devices);
    return s;
}

// The list taken by the latest count query, or a fresh one if there is none.
FT_STATUS CurrentList(const std::vector<ftd2xx::DeviceEntry>*& devices)
{
    if (!TheList) {
        if (const FT_STATUS s = TakeList(); s != FT_OK)
            return s;
    }
    devices = &*TheList;
    return FT_OK;
}

FT_STATUS ListOne(DWORD index, DWORD what, char* buffer)
{
    const std::vector<ftd2xx::DeviceEntry>* devices = nullptr;
    if (const FT_STATUS s = CurrentList(devices); s != FT_OK)
        return s;
    if (index >= devices->size())
        return FT_DEVICE_NOT_FOUND;
    const auto& d = (*devices)[index];
    if (what == FT_OPEN_BY_SERIAL_NUMBER)
        ftd2xx::CopyToBuffer(d.serialNumber, buffer, FT_SERIAL_NUMBER_SIZE);
    else
        ftd2xx::CopyToBuffer(d.description, buffer, FT_DESCRIPTION_SIZE);
    return FT_OK;
}

} // namespace

namespace ftd2xx {

void CopyToBuffer(const std::string& text, char* buffer, std::size_t size)
{
    const std::size_t n = std::min(text.size(), size);
    std::memcpy(buffer, text.data(), n);
    if (n < size)
        buffer[n] = '\0';
}

std::string CutTo(const std::string& text, std::size_t size)
{
    return text.substr(0, std::min(text.size(), size));
}

} // namespace ftd2xx

bool FtChooseBackendAgain()
{
    if (std::any_of(OpenDevices.begin(), OpenDevices.end(), [](const OpenDevice& d) { return d.device != nullptr; }))
        return false;
    TheList.reset();
    TheBackend.reset();
    return true;
}

void FtResetBackendForTests()
{
    for (auto& d : OpenDevices)
        d.device.reset();
    TheList.reset();
    TheBackend.reset();
}

void FtUseBackendForTests(std::unique_ptr<ftd2xx::Backend> backend)
{
    FtResetBackendForTests();
    TheBackend = std::move(backend);
}

FT_STATUS FT_ListDevices(void* pArg1, void* pArg2, DWORD Flags)
{
    if (Flags & FT_LIST_NUMBER_ONLY) {
        if (!pArg1)
            return FT_INVALID_PARAMETER;
        const FT_STATUS s = TakeList();
        if (s == FT_OK)
            *static_cast<DWORD*>(pArg1) = static_cast<DWORD>(TheList->size());
        return s;
    }
    const DWORD what = Flags & (FT_OPEN_BY_SERIAL_NUMBER | FT_OPEN_BY_DESCRIPTION);
    if ((Flags & FT_LIST_BY_INDEX) && (what == FT_OPEN_BY_SERIAL_NUMBER || what == FT_OPEN_BY_DESCRIPTION)) {
        if (!pArg2)
            return FT_INVALID_PARAMETER;
        // The index travels in the place of the first pointer.
        const auto index = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(pArg1));
        return ListOne(index, what, static_cast<char*>(pArg2));
    }
    return FT_INVALID_PARAMETER; // listing all at once is not offered
}

FT_STATUS FT_OpenEx(void* pArg1, DWORD Flags, FT_HANDLE* pHandle)
{
    if (!pArg1 || !pHandle || (Flags != FT_OPEN_BY_SERIAL_NUMBER && Flags != FT_OPEN_BY_DESCRIPTION))
        return FT_INVALID_PARAMETER;
    const std::string wanted = static_cast<const char*>(pArg1);
    const std::vector<ftd2xx::DeviceEntry>* devices = nullptr;
    if (const FT_STATUS s = CurrentList(devices); s != FT_OK)
        return s;
    const auto found = std::find_if(devices->begin(), devices->end(), [&](const ftd2xx::DeviceEntry& d) {
        return (Flags == FT_OPEN_BY_SERIAL_NUMBER ? d.serialNumber : d.description) == wanted;
    });
    if (found == devices->end())
        return FT_DEVICE_NOT_FOUND;
    // One open per device, as the driver allows.
    if (IsOpen(found->location))
        return FT_DEVICE_NOT_OPENED;
    auto device = Backend().Open(*found);
    if (!device)
        return FT_DEVICE_NOT_OPENED;
    OpenDevices.push_back(OpenDevice{std::move(device), found->location});
    *pHandle = OpenDevices.size();
    return FT_OK;
}

FT_STATUS FT_Close(FT_HANDLE ftHandle)
{
    OpenDevice* d = Lookup(ftHandle);
    if (!d)
        return FT_INVALID_HANDLE;
    d->device.reset();
    return FT_OK;
}

FT_STATUS FT_Read(FT_HANDLE ftHandle, void* lpBuffer, DWORD dwBytesToRead, DWORD* lpBytesReturned)
{
    OpenDevice* d = Lookup(ftHandle);
    if (!d)
        return FT_INVALID_HANDLE;
    if (!lpBytesReturned || (!lpBuffer && dwBytesToRead > 0))
        return FT_INVALID_PARAMETER;
    *lpBytesReturned = 0;
    return d->device->Read(static_cast<unsigned char*>(lpBuffer), dwBytesToRead, d->readTimeout, *lpBytesReturned);
}

FT_STATUS FT_Write(FT_HANDLE ftHandle, void* lpBuffer, DWORD dwBytesToWrite, DWORD* lpBytesWritten)
{
    OpenDevice* d = Lookup(ftHandle);
    if (!d)
        return FT_INVALID_HANDLE;
    if (!lpBytesWritten || (!lpBuffer && dwBytesToWrite > 0))
        return FT_INVALID_PARAMETER;
    *lpBytesWritten = 0;
    return d->device->Write(static_cast<const unsigned char*>(lpBuffer), dwBytesToWrite, d->writeTimeout,
                            *lpBytesWritten);
}

FT_STATUS FT_ResetDevice(FT_HANDLE ftHandle)
{
    OpenDevice* d = Lookup(ftHandle);
    if (!d)
        return FT_INVALID_HANDLE;
    return d->device->Purge();
}

FT_STATUS FT_SetTimeouts(FT_HANDLE ftHandle, ULONG ReadTimeout, ULONG WriteTimeout)
{
    OpenDevice* d = Lookup(ftHandle);
    if (!d)
        return FT_INVALID_HANDLE;
    d->readTimeout = milliseconds{ReadTimeout};
    d->writeTimeout = milliseconds{WriteTimeout};
    return FT_OK;
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE ftHandle, DWORD* dwRxBytes)
{
    OpenDevice* d = Lookup(ftHandle);
    if (!d)
        return FT_INVALID_HANDLE;
    if (!dwRxBytes)
        return FT_INVALID_PARAMETER;
    return d->device->QueueStatus(*dwRxBytes);
}
