/*
 * Picks a USB interface, opens it, sends it requests and reads its bytes. OpenLineInterface sets
 * the backend through the environment, lists what that backend offers, then opens one entry by
 * serial number and prepares it for reading. The handle and the read timeout last set stay in the
 * caller's LineInterface, which ReadWaiting consults and updates on each read.
 */
#include "device/LineInterface.h"

#include "os/Environment.h"
#include "os/SerialPort.h"
#include "protocol/WidgetMessage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

std::vector<ListedInterface> ListLineInterfaces()
{
    std::vector<ListedInterface> list;
    DWORD count = 0;
    if (FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY) != FT_OK)
        return list;
    for (DWORD i = 0; i < count; ++i) {
        // Zero-filled and one byte longer than the library's own size, so the text ends in a zero
        // byte even when the library fills that size.
        char serial[FT_SERIAL_NUMBER_SIZE + 1] = {};
        char description[FT_DESCRIPTION_SIZE + 1] = {};
        void* index = reinterpret_cast<void*>(static_cast<std::uintptr_t>(i));
        // Devices are opened by serial number, so one without a readable serial is left out; list
        // positions can then differ from the library's indexes.
        if (FT_ListDevices(index, serial, FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER) != FT_OK)
            continue;
        FT_ListDevices(index, description, FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION);
        list.push_back({serial, description});
    }
    return list;
}

namespace {

// A short write counts as a failure too, since part of a message is no request.
bool Send(const LineInterface& interface, std::uint8_t label)
{
    // One data byte 0: the form the window sends.
    const std::uint8_t data[] = {0x00};
    WidgetBytes message = WidgetMessage(label, data);
    const auto size = static_cast<DWORD>(message.size());
    DWORD written = 0;
    return FT_Write(interface.handle, message.data(), size, &written) == FT_OK && written == size;
}

} // namespace

namespace {

// A serial number never looks like a port name.
bool ChoosesBackend(const std::string& device)
{
    return device == "virtual" || IsSerialPortName(device);
}

} // namespace

void ChooseLineBackend(const std::string& device)
{
    // A port (on Windows also COM7) is opened through LUMIVANE_DEVICES, as
    // one named there would be.
    if (ChoosesBackend(device))
        SetEnvironmentValue("LUMIVANE_DEVICES", device);
}

std::string LineBackendSetting()
{
    return EnvironmentValue("LUMIVANE_DEVICES");
}

bool SwitchLineBackend(const std::string& setting)
{
    const std::string before = LineBackendSetting();
    // Set before choosing again, because the choice is made from this variable; a refusal puts the
    // old value back so that LineBackendSetting still matches the backend in use.
    SetEnvironmentValue("LUMIVANE_DEVICES", setting);
    if (FtChooseBackendAgain())
        return true;
    SetEnvironmentValue("LUMIVANE_DEVICES", before);
    return false;
}

bool OpenLineInterface(const std::string& device, LineInterface& interface, std::string& error)
{
    // Must precede the listing, whose FT_ListDevices could otherwise be the first FT_* call and
    // fix the backend.
    ChooseLineBackend(device);
    const bool choosesBackend = ChoosesBackend(device);
    const std::vector<ListedInterface> list = ListLineInterfaces();
    // Points into `list`, which must therefore stay unchanged until the open is done.
    const ListedInterface* chosen = nullptr;
    if (device.empty() || choosesBackend) {
        if (!list.empty())
            chosen = &list.back();
    } else {
        const auto found =
            std::find_if(list.begin(), list.end(), [&](const ListedInterface& l) { return l.serialNumber == device; });
        if (found != list.end())
            chosen = &*found;
    }
    if (!chosen) {
        error = device.empty() ? "no DMX interface found" : "no DMX interface " + device;
        return false;
    }
    interface.name = chosen->serialNumber;
    if (!chosen->description.empty() && chosen->description != chosen->serialNumber)
        interface.name += " (" + chosen->description + ")";
    std::string serial = chosen->serialNumber;
    if (FT_OpenEx(serial.data(), FT_OPEN_BY_SERIAL_NUMBER, &interface.handle) != FT_OK) {
        error = "cannot open the DMX interface " + interface.name;
        interface.handle = 0;
        return false;
    }
    FT_ResetDevice(interface.handle);
    FT_SetTimeouts(interface.handle, LineReadTimeoutMs, LineReadTimeoutMs);
    interface.readTimeoutMs = LineReadTimeoutMs;
    return true;
}

bool RequestReceiveDmx(const LineInterface& interface)
{
    return Send(interface, LabelReceiveDmx);
}

bool RequestOutputOnly(const LineInterface& interface)
{
    return Send(interface, LabelOutputOnly);
}

FT_STATUS ReadWaiting(LineInterface& interface, unsigned char* buffer, DWORD size, DWORD& received, ULONG timeoutMs)
{
    received = 0;
    if (size == 0)
        return FT_OK;
    // A read timeout of 0 would wait without end with the maker's library.
    timeoutMs = std::clamp<ULONG>(timeoutMs, 1, LineReadTimeoutMs);
    // The new value is stored only after the library accepts it, so a failed change is tried again
    // on the next read.
    if (timeoutMs != interface.readTimeoutMs) {
        if (const FT_STATUS s = FT_SetTimeouts(interface.handle, timeoutMs, LineReadTimeoutMs); s != FT_OK)
            return s;
        interface.readTimeoutMs = timeoutMs;
    }
    // One byte blocks until the first byte comes; the rest are then taken
    // without waiting, so a frame is handed on as soon as it is there.
    if (const FT_STATUS s = FT_Read(interface.handle, buffer, 1, &received); s != FT_OK || received == 0)
        return s;
    DWORD waiting = 0;
    if (const FT_STATUS s = FT_GetQueueStatus(interface.handle, &waiting); s != FT_OK)
        return s;
    if (waiting == 0)
        return FT_OK;
    DWORD more = 0;
    // `size` is at least 1 here, so size - 1 cannot wrap. With size 64 and 100 bytes waiting, 63
    // are taken, 64 are returned in all and 37 stay queued.
    const FT_STATUS s = FT_Read(interface.handle, buffer + 1, std::min(waiting, size - 1), &more);
    // The first byte stays counted when this read fails, so an error status can come with
    // `received` above 0.
    received += more;
    return s;
}

void CloseLineInterface(LineInterface& interface)
{
    if (interface.handle != 0)
        FT_Close(interface.handle);
    interface.handle = 0;
}
