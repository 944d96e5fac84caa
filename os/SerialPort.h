// Raw byte I/O on a serial port named by its path: a USB-serial adapter or a
// pseudo-terminal. Once the port is gone (unplugged, or the far side of a
// pseudo-terminal closed) every call returns false; none waits past its
// timeout, and none lets the port raise a signal in this process.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

// The cause of a failed open that is no system error number: the port took
// the raw settings without error but kept echo, line editing or XON/XOFF,
// so it would send received bytes back to the interface.
constexpr int SerialPortKeptCookedMode = -1;

// True when `name` names a serial port, not an interface's serial number: a
// path (with a slash; on Windows also a backslash, as in \\.\COM12) or, on
// Windows, a port's device name COM1, com12, ..., which the system keeps for
// ports alone.
bool IsSerialPortName(const std::string& name);

// Opens the port for this program alone and sets it raw, 57600 8N1, with both
// directions purged. The kernel's USB-serial driver hands the data format,
// rate and flow control on to the chip at every settings change, so they
// apply on the chip's serial line to the interface's processor.
//
// Alone: an advisory lock (honoured by other programs that lock, and by a
// second Lumivane, also when run as root) and the terminal's exclusive mode
// (which makes every further open fail, except root's). Both are taken before
// the settings are touched, so an open that fails leaves the holder's
// settings and waiting bytes alone.
//
// -1 when the port cannot be used, with the cause in `error`: the system's
// error number (EBUSY when another program holds the port, ENOTTY when it is
// no terminal) or SerialPortKeptCookedMode.
int OpenSerialPort(const std::string& path, int& error);
// What a failed open's cause means, e.g. "Permission denied".
std::string SerialOpenFailureText(int cause);
// What the user can do about it; null when there is nothing to add.
const char* SerialOpenFailureHint(int cause);
// Gives the exclusive use up, then closes. On a pseudo-terminal the exclusive
// mode would outlive the close while the far side stays open.
void CloseSerialPort(int fd);

// Reads until `count` bytes have come or `timeout` has passed.
bool ReadSerialPort(int fd, unsigned char* buffer, std::size_t count, std::chrono::milliseconds timeout,
                    std::size_t& received);
// Writes until all is written or `timeout` has passed.
bool WriteSerialPort(int fd, const unsigned char* buffer, std::size_t count, std::chrono::milliseconds timeout,
                     std::size_t& written);
// Bytes received and not yet read.
bool SerialPortWaiting(int fd, std::size_t& waiting);
// Drops what waits in both directions.
bool PurgeSerialPort(int fd);
