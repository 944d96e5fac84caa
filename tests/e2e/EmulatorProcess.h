// The built lumivane-widget-emulator as a child process: an emulated interface
// on a pseudo-terminal, for runs through the real serial backend
// (LUMIVANE_DEVICES=<Path()>).
#pragma once

#include <csignal>
#include <string>
#include <sys/types.h>
#include <vector>

class EmulatorProcess {
public:
    // Starts the tool (from LUMIVANE_BUILD_DIR when set, else the one this
    // build made) with these options and waits (up to ten seconds) for the
    // terminal's path on its first line.
    explicit EmulatorProcess(const std::vector<std::string>& options = {});
    // Stops the tool if it still runs.
    ~EmulatorProcess();
    EmulatorProcess(const EmulatorProcess&) = delete;
    EmulatorProcess& operator=(const EmulatorProcess&) = delete;

    // The terminal to open; empty when the start failed (Error() says why).
    const std::string& Path() const { return FPath; }
    const std::string& Error() const { return FError; }

    // Sends the signal and waits until the tool has ended (after ten seconds
    // it is killed). The wait status, or -1 when it was not running.
    int Stop(int signal = SIGTERM);

private:
    pid_t FPid = -1;
    std::string FPath;
    std::string FError;
};
