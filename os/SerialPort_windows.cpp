// COM ports through Win32 handles, without overlapped I/O: the port's
// COMMTIMEOUTS make one ReadFile wait until the bytes asked for have come or
// the timeout has passed, and one WriteFile likewise. A COM port opens once
// only, so a second open of the same port fails by itself.
//
// The interface passes ports as int: kernel handles carry only 32 significant
// bits, so HandleToLong/LongToHandle keep them whole, and
// INVALID_HANDLE_VALUE becomes -1.
#include "os/SerialPort.h"

#include "os/WideText.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

HANDLE PortHandle(int port)
{
    return LongToHandle(port);
}

// "COM5" -> "\\.\COM5", which also reaches COM10 and above; a path that
// already starts with two backslashes is taken as it is.
std::wstring DevicePath(const std::string& path)
{
    if (path.compare(0, 2, "\\\\") == 0)
        return WideFromUtf8(path);
    return L"\\\\.\\" + WideFromUtf8(path);
}

DWORD Milliseconds(std::chrono::milliseconds timeout)
{
    return static_cast<DWORD>(std::clamp<long long>(timeout.count(), 0, MAXDWORD - 1));
}

// A read waits for `count` bytes up to the timeout; a read timeout of 0
// returns at once with what is queued (the one exception Windows makes to
// "all zero means wait for ever"). A write timeout of 0 would mean no
// timeout at all, so it becomes the shortest one.
bool SetTimeouts(HANDLE h, std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout)
{
    COMMTIMEOUTS t{};
    if (readTimeout.count() <= 0)
        t.ReadIntervalTimeout = MAXDWORD;
    else
        t.ReadTotalTimeoutConstant = Milliseconds(readTimeout);
    t.WriteTotalTimeoutConstant = std::max<DWORD>(1, Milliseconds(writeTimeout));
    return SetCommTimeouts(h, &t) != 0;
}

// A port whose device is gone answers no status query.
bool Gone(HANDLE h)
{
    DWORD errors = 0;
    COMSTAT status{};
    return !ClearCommError(h, &errors, &status);
}

void ApplyLineSettings(HANDLE h)
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h, &dcb))
        return;
    dcb.BaudRate = CBR_57600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    SetCommState(h, &dcb); // a port that refuses keeps its own settings
}

} // namespace

// The cause of an open that reached something other than a COM port. A COM
// port opens once (no sharing): a second open, by this program or another,
// fails with ERROR_ACCESS_DENIED.
constexpr int NoSerialPort = ERROR_NOT_SUPPORTED;

bool IsSerialPortName(const std::string& name)
{
    if (name.find_first_of("/\\") != std::string::npos)
        return true;
    // COM in any case, then a number without leading zeros.
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    return name.size() > 3 && (name[0] | 0x20) == 'c' && (name[1] | 0x20) == 'o' && (name[2] | 0x20) == 'm' &&
        name[3] != '0' && std::all_of(name.begin() + 3, name.end(), isDigit);
}

int OpenSerialPort(const std::string& path, int& error)
{
    const HANDLE h = CreateFileW(DevicePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = static_cast<int>(GetLastError());
        return -1;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (GetFileType(h) != FILE_TYPE_CHAR || !GetCommState(h, &dcb)) {
        CloseHandle(h); // a file or another device, no COM port
        error = NoSerialPort;
        return -1;
    }
    ApplyLineSettings(h);
    PurgeComm(h, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    error = 0;
    return HandleToLong(h);
}

void CloseSerialPort(int port)
{
    if (port != -1)
        CloseHandle(PortHandle(port));
}

bool ReadSerialPort(int port, unsigned char* buffer, std::size_t count, std::chrono::milliseconds timeout,
                    std::size_t& received)
{
    const HANDLE h = PortHandle(port);
    received = 0;
    const auto deadline = Clock::now() + timeout;
    while (received < count) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (!SetTimeouts(h, std::max(left, std::chrono::milliseconds(0)), left))
            return false;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(count - received, MAXDWORD));
        DWORD n = 0;
        if (!ReadFile(h, buffer + received, wanted, &n, nullptr))
            return false;
        received += n;
        if (received >= count)
            return true;
        // Short of the count: the timeout has passed, or the read ended early
        // because the device went away.
        if (Gone(h))
            return false;
        if (Clock::now() >= deadline)
            return true;
        if (n == 0)
            Sleep(1); // an early empty answer: do not spin on it
    }
    return true;
}

bool WriteSerialPort(int port, const unsigned char* buffer, std::size_t count, std::chrono::milliseconds timeout,
                     std::size_t& written)
{
    const HANDLE h = PortHandle(port);
    written = 0;
    if (count == 0)
        return true;
    if (!SetTimeouts(h, std::chrono::milliseconds(0), timeout))
        return false;
    DWORD n = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(count, MAXDWORD));
    const bool ok = WriteFile(h, buffer, wanted, &n, nullptr) != 0;
    written = n;
    return ok && !(n < wanted && Gone(h));
}

bool SerialPortWaiting(int port, std::size_t& waiting)
{
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(PortHandle(port), &errors, &status))
        return false;
    waiting = status.cbInQue;
    return true;
}

bool PurgeSerialPort(int port)
{
    return PurgeComm(PortHandle(port), PURGE_RXCLEAR | PURGE_TXCLEAR) != 0;
}

// The system's own text for the error code, without its line end.
std::string SerialOpenFailureText(int cause)
{
    if (cause == NoSerialPort)
        return "Not a serial port";
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(cause), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = length && text ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    while (!wide.empty() &&
           (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.' || wide.back() == L' '))
        wide.pop_back();
    return wide.empty() ? "Error " + std::to_string(cause) : Utf8FromWide(wide);
}

const char* SerialOpenFailureHint(int cause)
{
    switch (cause) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return "another program is using the port; end it and start Lumivane again";
    case ERROR_FILE_NOT_FOUND: // the name names no port: mistyped, or an interface not plugged in
    case ERROR_PATH_NOT_FOUND:
        return "no port has this name: check it (Device Manager > Ports lists the COM ports), or plug the "
               "interface in";
    case ERROR_DEVICE_NOT_CONNECTED: // the device behind the name has gone
        return "the port is gone; plug the interface in again";
    case NoSerialPort:
        return "this is no serial port";
    default:
        return nullptr;
    }
}
