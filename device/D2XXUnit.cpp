#include "D2XXUnit.h"

#include "base/Dialogs.h"

#include <algorithm>
#include <cstring>

FT_HANDLE DeviceHandle = 0;
DWORD DeviceCount = 0;
UnicodeString DeviceString;
unsigned char SerialNumberBuffer[SerialNumberBufferSize];
unsigned char DescriptionBuffer[DescriptionBufferSize];
unsigned char OpenSerialBuffer[OpenSerialBufferSize];
unsigned char ReceiveBuffer[TransferBufferSize];
unsigned char TransmitBuffer[TransferBufferSize];

namespace {

// Text the library left in a buffer: up to the first zero byte, or the whole
// buffer when it is full and carries none.
UnicodeString BufferText(const unsigned char* buffer, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*>(buffer);
    return AnsiToUi(text, static_cast<std::size_t>(std::find(text, text + size, '\0') - text));
}

// The by-index queries take the index itself in place of the first pointer.
void* IndexArgument(DWORD index)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(index));
}

// Reports a failure under a context name; success costs no allocation.
void Report(const char* context, FT_STATUS status)
{
    if (status != FT_OK)
        ReportDeviceStatus(UnicodeString(context), status);
}

// The library's buffer-filling list query, with the text copied to
// DeviceString only when the query succeeds.
FT_STATUS QueryDeviceText(DWORD index, unsigned char* buffer, std::size_t size, DWORD what, const char* context)
{
    const FT_STATUS status = FT_ListDevices(IndexArgument(index), buffer, FT_LIST_BY_INDEX | what);
    if (status == FT_OK)
        DeviceString = BufferText(buffer, size);
    Report(context, status);
    return status;
}

void FillOpenSerialBuffer(const UnicodeString& serial)
{
    const std::string bytes = UiToAnsi(serial);
    const std::size_t n = std::min(bytes.size(), OpenSerialBufferSize - 1);
    std::memcpy(OpenSerialBuffer, bytes.data(), n);
    OpenSerialBuffer[n] = 0;
}

// Status of a call that has no further result.
FT_STATUS Reported(FT_STATUS status, const char* context)
{
    Report(context, status);
    return status;
}

} // namespace

FT_STATUS GetFTDeviceCount()
{
    return Reported(FT_ListDevices(&DeviceCount, nullptr, FT_LIST_NUMBER_ONLY), "GetFTDeviceCount");
}

FT_STATUS GetFTDeviceSerialNo(DWORD DeviceIndex)
{
    return QueryDeviceText(DeviceIndex, SerialNumberBuffer, SerialNumberBufferSize, FT_OPEN_BY_SERIAL_NUMBER,
                           "GetFTDeviceSerialNo");
}

FT_STATUS GetFTDeviceDescription(DWORD DeviceIndex)
{
    return QueryDeviceText(DeviceIndex, DescriptionBuffer, DescriptionBufferSize, FT_OPEN_BY_DESCRIPTION,
                           "GetFTDeviceDescription");
}

FT_STATUS Open_USB_Device_By_Serial_Number(const UnicodeString& SerialNumber)
{
    FillOpenSerialBuffer(SerialNumber);
    return Reported(FT_OpenEx(OpenSerialBuffer, FT_OPEN_BY_SERIAL_NUMBER, &DeviceHandle),
                    "Open_USB_Device_By_Serial_Number");
}

FT_STATUS CloseDevice()
{
    // The handle stays: the library answers "invalid handle" for a closed one.
    return Reported(FT_Close(DeviceHandle), "FT_Close");
}

std::int32_t ReadDeviceBuffer(DWORD Count)
{
    // A count beyond the buffer would let the library write past its end.
    const DWORD wanted = std::min<DWORD>(Count, TransferBufferSize);
    DWORD received = 0;
    const FT_STATUS status = FT_Read(DeviceHandle, ReceiveBuffer, wanted, &received);
    Report("FT_Read", status);
    return status == FT_OK ? static_cast<std::int32_t>(std::min(received, wanted)) : 0;
}

DWORD WriteDeviceBuffer(DWORD Count)
{
    const DWORD count = std::min<DWORD>(Count, TransferBufferSize);
    DWORD written = 0;
    const FT_STATUS status = FT_Write(DeviceHandle, TransmitBuffer, count, &written);
    Report("FT_Write", status);
    return status == FT_OK ? written : 0;
}

FT_STATUS ResetDevice()
{
    return Reported(FT_ResetDevice(DeviceHandle), "FT_ResetDevice");
}

FT_STATUS SetDeviceTimeouts(DWORD ReadTimeout, DWORD WriteTimeout)
{
    return Reported(FT_SetTimeouts(DeviceHandle, ReadTimeout, WriteTimeout), "FT_SetTimeouts");
}

FT_STATUS GetDeviceQueueStatus()
{
    // The exchange reads the status only; the count itself is not used.
    DWORD queued = 0;
    return Reported(FT_GetQueueStatus(DeviceHandle, &queued), "FT_GetQueueStatus");
}

UnicodeString DeviceStatusMessage(FT_STATUS Status)
{
    static const char* const messages[] = {
        "",
        " - Invalid handle...",
        " - Device not found...",
        " - Device not opened...",
        " - General IO error...",
        " - Insufficient resources...",
        " - Invalid parameter...",
        " - Invalid baud rate...",
        " Device not opened for erase...",
        " Device not opened for write...",
        " - Failed to write...",
        " - EEPROM read failed...",
        " - EEPROM write failed...",
        " - EEPROM erase failed...",
        " - EEPROM not present...",
        " - EEPROM not programmed...",
        " - Invalid arguments...",
        " - Other error ...",
    };
    if (Status < std::size(messages))
        return UnicodeString(messages[Status]);
    return UnicodeString(" - Unknown error (status ") + IntToStr(Status) + ")...";
}

void ReportDeviceStatus(const UnicodeString& Context, FT_STATUS Status)
{
    if (Status == FT_OK)
        return;
    MessageDlg(Context + DeviceStatusMessage(Status), TMsgDlgType::mtError, mbOK, 0);
}
