// The eight USB-serial library calls the program uses, declared by us, with
// their statuses and flags. The backend behind them is chosen once, at the
// first call, from the environment variable LUMIVANE_DEVICES:
//   unset or empty       on Windows the maker's driver library ftd2xx.dll where
//                        it can be loaded; otherwise attached USB serial ports
//                        with vendor id 0x0403 (libserialport; SetupAPI)
//   virtual, virtual:N   N emulated interfaces VIRT0001, VIRT0002, ...
//   path[,path...]       exactly those serial ports (on Windows COM5 or \\.\COM5)
// A handle is an index into the backend's table, never reused after close.
// FtChooseBackendAgain lets a program read the variable again (a window whose
// source changes from a port to the emulated interface).
#pragma once

#include <cstdint>

using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using FT_STATUS = std::uint32_t;
// Opaque and pointer-sized; 0 is the empty handle.
using FT_HANDLE = std::uintptr_t;

enum : FT_STATUS {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INSUFFICIENT_RESOURCES = 5,
    FT_INVALID_PARAMETER = 6,
    FT_INVALID_BAUD_RATE = 7,
    FT_DEVICE_NOT_OPENED_FOR_ERASE = 8,
    FT_DEVICE_NOT_OPENED_FOR_WRITE = 9,
    FT_FAILED_TO_WRITE_DEVICE = 10,
    FT_EEPROM_READ_FAILED = 11,
    FT_EEPROM_WRITE_FAILED = 12,
    FT_EEPROM_ERASE_FAILED = 13,
    FT_EEPROM_NOT_PRESENT = 14,
    FT_EEPROM_NOT_PROGRAMMED = 15,
    FT_INVALID_ARGS = 16,
    FT_OTHER_ERROR = 17,
};

// Forgets the backend and the list of its last count query, so that the next
// FT_* call chooses the backend from LUMIVANE_DEVICES again. Refused (false)
// while a device is open: its handle belongs to the backend it came from.
bool FtChooseBackendAgain();

// FT_ListDevices flags.
constexpr DWORD FT_LIST_NUMBER_ONLY = 0x80000000u;
constexpr DWORD FT_LIST_BY_INDEX = 0x40000000u;
constexpr DWORD FT_LIST_ALL = 0x20000000u;
// FT_ListDevices / FT_OpenEx flags: what the text argument is.
constexpr DWORD FT_OPEN_BY_SERIAL_NUMBER = 1;
constexpr DWORD FT_OPEN_BY_DESCRIPTION = 2;

// Serial numbers are at most 16 bytes, descriptions at most 64, each with a
// terminating zero when shorter than its buffer.
constexpr DWORD FT_SERIAL_NUMBER_SIZE = 16;
constexpr DWORD FT_DESCRIPTION_SIZE = 64;

// Number of devices (flags FT_LIST_NUMBER_ONLY: pArg1 -> DWORD count), or the
// serial number / description of one device (flags FT_LIST_BY_INDEX |
// FT_OPEN_BY_...: pArg1 holds the index itself, pArg2 -> the text buffer).
// The count query lists the devices; the queries by index and FT_OpenEx read
// that list (the first of them takes one when no count query came before).
// Every listed device has a serial number of its own.
FT_STATUS FT_ListDevices(void* pArg1, void* pArg2, DWORD Flags);
// Opens by serial number (Flags FT_OPEN_BY_SERIAL_NUMBER, pArg1 -> zero-ended text).
FT_STATUS FT_OpenEx(void* pArg1, DWORD Flags, FT_HANDLE* pHandle);
FT_STATUS FT_Close(FT_HANDLE ftHandle);
// Blocks until dwBytesToRead bytes have arrived or the read timeout has
// passed; a timed-out read is FT_OK with what arrived.
FT_STATUS FT_Read(FT_HANDLE ftHandle, void* lpBuffer, DWORD dwBytesToRead, DWORD* lpBytesReturned);
FT_STATUS FT_Write(FT_HANDLE ftHandle, void* lpBuffer, DWORD dwBytesToWrite, DWORD* lpBytesWritten);
// Purges both directions.
FT_STATUS FT_ResetDevice(FT_HANDLE ftHandle);
// In milliseconds; 300 each until set. A timeout of 0 does not wait: a read
// returns what is already queued, a write writes what fits at once.
FT_STATUS FT_SetTimeouts(FT_HANDLE ftHandle, ULONG ReadTimeout, ULONG WriteTimeout);
// Bytes waiting in the receive queue.
FT_STATUS FT_GetQueueStatus(FT_HANDLE ftHandle, DWORD* dwRxBytes);
