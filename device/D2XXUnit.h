// The program's only door to the USB hardware: plain operations over one open
// device and fixed transfer buffers. Every failing call shows an error dialog
// naming the operation and the failure and hands its status back; nothing
// here raises.
#pragma once

#include "ftd2xx/ftd2xx.h"
#include "base/System.h"

#include <cstdint>

constexpr std::size_t SerialNumberBufferSize = 16;
constexpr std::size_t DescriptionBufferSize = 64;
constexpr std::size_t OpenSerialBufferSize = 50;
constexpr std::size_t TransferBufferSize = 65536;

extern FT_HANDLE DeviceHandle;
extern DWORD DeviceCount;
extern UnicodeString DeviceString;
extern unsigned char SerialNumberBuffer[SerialNumberBufferSize];
extern unsigned char DescriptionBuffer[DescriptionBufferSize];
extern unsigned char OpenSerialBuffer[OpenSerialBufferSize];
extern unsigned char ReceiveBuffer[TransferBufferSize];
extern unsigned char TransmitBuffer[TransferBufferSize];

FT_STATUS GetFTDeviceCount();
FT_STATUS GetFTDeviceSerialNo(DWORD DeviceIndex);
FT_STATUS GetFTDeviceDescription(DWORD DeviceIndex);
FT_STATUS Open_USB_Device_By_Serial_Number(const UnicodeString& SerialNumber);
FT_STATUS CloseDevice();
// Number of bytes received (0 when the call fails).
std::int32_t ReadDeviceBuffer(DWORD Count);
// Number of bytes written (0 when the call fails).
DWORD WriteDeviceBuffer(DWORD Count);
FT_STATUS ResetDevice();
FT_STATUS SetDeviceTimeouts(DWORD ReadTimeout, DWORD WriteTimeout);
FT_STATUS GetDeviceQueueStatus();

// Shows "<context><message for status>" in a modal error dialog, unless the
// status is 0.
void ReportDeviceStatus(const UnicodeString& Context, FT_STATUS Status);
// The message text joined to the context for a status (1 to 17, or the
// unknown-status text above 17).
UnicodeString DeviceStatusMessage(FT_STATUS Status);
