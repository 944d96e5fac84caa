// A pseudo-terminal this process serves: another process opens its path as a
// serial port, this side moves the bytes without blocking. The stop signals
// (interrupt, terminate, hang-up) end only a wait, so the server can finish
// its turn and close cleanly.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct PseudoTerminal {
    int master = -1;
    int slave = -1; // held open so the terminal outlives the far side's closing
    std::string path;
};

// Makes a raw pseudo-terminal; false (errno tells why) when the system cannot.
bool OpenPseudoTerminal(PseudoTerminal& t);
void ClosePseudoTerminal(PseudoTerminal& t);

// What ended a wait.
enum class TerminalEvent { None, Readable, Writable };

// Waits until the host has sent bytes, the terminal takes more (when
// wantWrite), the timeout has passed (none: no limit) or a stop signal came.
// While nobody holds the far side open it pauses a little instead of spinning.
TerminalEvent WaitPseudoTerminal(const PseudoTerminal& t, bool wantWrite,
                                 std::optional<std::chrono::microseconds> timeout);
// Takes what the host has sent, up to size bytes; 0 when nothing.
std::size_t ReadPseudoTerminal(const PseudoTerminal& t, std::uint8_t* buffer, std::size_t size);
// Writes what the terminal takes now; the number of bytes taken (0 when full).
std::size_t WritePseudoTerminal(const PseudoTerminal& t, const std::uint8_t* data, std::size_t size);

// From here on the stop signals set TerminalStopRequested and interrupt only
// WaitPseudoTerminal; a closed pipe no longer ends the process.
void InstallTerminalStopSignals();
bool TerminalStopRequested();
