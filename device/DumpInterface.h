// The interface read as a line (lumivane-dump, the analyzer), through the FT_*
// calls alone.
#pragma once

#include "ftd2xx/ftd2xx.h"

#include <cstddef>
#include <string>
#include <vector>

struct DumpInterface {
    FT_HANDLE handle = 0;
    std::string name; // serial number, and the port where that says more
    ULONG readTimeoutMs = 0; // as last set (OpenDumpInterface sets it)
};

// An interface as the backend lists it, in the window's order.
struct ListedInterface {
    std::string serialNumber;
    std::string description;
};
std::vector<ListedInterface> ListDumpInterfaces();

// A port path (on Windows also COM7) or "virtual" names the backend every
// FT_* call then uses; a serial number or an empty name leaves the choice to
// LUMIVANE_DEVICES. The backend is chosen at the first FT_* call, so a
// program that lists the interfaces before it opens `device` calls this
// first.
void ChooseDumpBackend(const std::string& device);

// The setting the backend is chosen from now (LUMIVANE_DEVICES), which the
// interfaces listed now belong to.
std::string DumpBackendSetting();
// Chooses the backend again, from `setting`; only while no interface is open
// (false otherwise, and nothing changes). A window whose source changes to
// another kind closes the old interface first.
bool SwitchDumpBackend(const std::string& setting);

// How long one read waits for the first byte: short enough that a stop
// request, the line status and a lost interface are noticed at once.
constexpr ULONG DumpReadTimeoutMs = 100;

// Opens the interface `device` names: empty for the last one listed (as the
// window chooses), a port path (on Windows also COM7), "virtual", or a serial
// number as listed.
// A port path or "virtual" chooses the backend (ChooseDumpBackend), so it must
// come before any other FT_* call. On failure `error` says why.
bool OpenDumpInterface(const std::string& device, DumpInterface& interface, std::string& error);

// The receive-DMX request: from now on one packet per incoming frame.
bool RequestReceiveDmx(const DumpInterface& interface);
// The output-only request: the interface stops sending what it receives.
bool RequestOutputOnly(const DumpInterface& interface);

// Waits up to `timeoutMs` (at most DumpReadTimeoutMs) for bytes, then takes
// all that wait (at most `size`). FT_OK with `received` 0 when nothing came.
FT_STATUS ReadWaiting(DumpInterface& interface, unsigned char* buffer, DWORD size, DWORD& received,
                      ULONG timeoutMs = DumpReadTimeoutMs);

void CloseDumpInterface(DumpInterface& interface);
