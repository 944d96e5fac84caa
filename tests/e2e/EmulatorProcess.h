// The built lumivane-widget-emulator as a child process: an emulated interface
// on a pseudo-terminal, for runs through the real serial backend
// (LUMIVANE_DEVICES=<Path()>).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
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

    // The tool's stdout is read all the time on a thread of its own, so the
    // tool never stalls on a full pipe. These are the complete lines it has
    // printed after the terminal's path so far, in order, without line ends.
    std::vector<std::string> Lines() const;
    // Waits until at least `count` such lines have come; false when the
    // limit passed or the tool's output ended first.
    bool WaitForLines(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

    // What the tool has written to standard error so far: its banner, which
    // names the interface's serial number.
    std::string ErrorOutput() const;

    // Sends the signal and waits until the tool has ended (after ten seconds
    // it is killed) and its last lines are read. The wait status, or -1 when
    // it was not running.
    int Stop(int signal = SIGTERM);

private:
    void ReadOutput();
    void StopReading();

    pid_t FPid = -1;
    std::string FPath;
    std::string FError;
    std::string FErrorFile;  // the tool's standard error

    int FOutput = -1;  // read end of the tool's stdout
    std::thread FReader;
    std::atomic<bool> FStopReading{false};
    mutable std::mutex FMutex;
    mutable std::condition_variable FChanged;
    std::vector<std::string> FLines;  // every complete line, the path first
    bool FEnded = false;              // end of output (or a read error)
};
