// The sources a window offers to read, in its order: the USB interfaces as
// the main window lists them, "virtual", the network universes read before,
// and the device asked for when it is none of them (a port path). Listing
// the interfaces fixes the FT_* calls' backend, so each source carries the
// backend setting it is read through, and a source of another kind switches
// to it before it is read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ListedSource {
    std::string shown; // the list's text
    std::string device; // as lumivane-dump's -d takes it
    std::string backend; // the backend setting it is read through
};

struct SourceChoice {
    std::vector<ListedSource> sources;
    std::size_t chosen = 0; // the one `device` names; the last interface for an empty one
};

// Before anything is listed: a port path or "virtual" chooses the backend
// it needs, or it would not be among the sources.
void ChooseBackendFor(const std::string& device);

// The sources with `device` chosen. `networkSources` are the universes read
// before, newest first.
SourceChoice ListSources(const std::string& device, const std::vector<std::string>& networkSources);

// Puts `device`, when it names a network universe, first among `kept` (at
// most `most` of them).
void KeepNetworkSource(std::vector<std::string>& kept, const std::string& device, std::size_t most);

// Switches the backend to the one `source` is read through; false, and
// nothing changes, while an interface is open.
bool SwitchBackendFor(const ListedSource& source);
