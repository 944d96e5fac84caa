// Raw byte I/O on a serial port named by its path: a USB-serial adapter or a
// pseudo-terminal. Once the port is gone (unplugged, or the far side of a
// pseudo-terminal closed) every call returns false; none waits past its
// timeout, and none lets the port raise a signal in this process.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

// Opens the port for reading and writing, raw, 57600 8N1 (a USB link ignores
// the line settings), with both directions purged; -1 when it cannot be opened
// or is no terminal. Settings the port refuses are left as they are.
int OpenSerialPort(const std::string& path);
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
