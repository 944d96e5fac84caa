// The USB interface read as a DMX line, through the FT_* calls alone: what
// the USB frame source (source/UsbLineSource.h) opens by the names -d takes.
#pragma once

#include "ftd2xx/ftd2xx.h"

#include <cstddef>
#include <string>
#include <vector>

struct LineInterface {
    FT_HANDLE handle = 0;
    std::string name; // serial number, and the port where that says more
    ULONG readTimeoutMs = 0; // as last set (OpenLineInterface sets it)
};

// An interface as the backend lists it, in the window's order.
struct ListedInterface {
    std::string serialNumber;
    std::string description;
};
std::vector<ListedInterface> ListLineInterfaces();

// A port path (on Windows also COM7) or "virtual" names the backend every
// FT_* call then uses; a serial number or an empty name leaves the choice to
// LUMIVANE_DEVICES. The backend is chosen at the first FT_* call, so a
// program that lists the interfaces before it opens `device` calls this
// first.
void ChooseLineBackend(const std::string& device);

// The setting the backend is chosen from now (LUMIVANE_DEVICES), which the
// interfaces listed now belong to.
std::string LineBackendSetting();
// Chooses the backend again, from `setting`; only while no interface is open
// (false otherwise, and nothing changes). A window whose source changes to
// another kind closes the old interface first.
bool SwitchLineBackend(const std::string& setting);

// How long one read waits for the first byte: short enough that a stop
// request, the line status and a lost interface are noticed at once.
constexpr ULONG LineReadTimeoutMs = 100;

// Opens the interface `device` names: empty for the last one listed (as the
// window chooses), a port path (on Windows also COM7), "virtual", or a serial
// number as listed.
// A port path or "virtual" chooses the backend (ChooseLineBackend), so it must
// come before any other FT_* call. On failure `error` says why.
bool OpenLineInterface(const std::string& device, LineInterface& interface, std::string& error);

// The receive-DMX request: from now on one packet per incoming frame.
bool RequestReceiveDmx(const LineInterface& interface);
// The output-only request: the interface stops sending what it receives.
bool RequestOutputOnly(const LineInterface& interface);

// Waits up to `timeoutMs` (at most LineReadTimeoutMs) for bytes, then takes
// all that wait (at most `size`). FT_OK with `received` 0 when nothing came.
FT_STATUS ReadWaiting(LineInterface& interface, unsigned char* buffer, DWORD size, DWORD& received,
                      ULONG timeoutMs = LineReadTimeoutMs);

void CloseLineInterface(LineInterface& interface);
