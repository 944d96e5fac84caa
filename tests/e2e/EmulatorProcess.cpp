/*
 * Runs the emulator tool as a child process and collects its stdout line by line. The constructor
 * spawns the tool with stdout on a pipe and stderr in a temporary file, then starts a reader
 * thread and waits for the first line, which becomes the path. The reader and the callers share
 * the line list and the end flag under one mutex, and a condition variable wakes the waiters.
 * Stopping reaps the child first, lets the reader drain the pipe, and only then joins the thread
 * and closes the descriptor.
 */
#include "e2e/EmulatorProcess.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto StartBound = std::chrono::seconds(10);
constexpr auto StopBound = std::chrono::seconds(10);

std::string ToolPath()
{
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("LUMIVANE_BUILD_DIR"); dir && *dir)
        return std::string(dir) + "/lumivane-widget-emulator";
    return LUMIVANE_EMULATOR_TOOL;
}

}  // namespace

EmulatorProcess::EmulatorProcess(const std::vector<std::string>& options)
{
    const std::string tool = ToolPath();
    int out[2];
    // Close-on-exec, so that no other child holds the pipe open; the tool's
    // own copy is made by dup2, which clears the flag.
    if (pipe2(out, O_CLOEXEC) != 0) {
        FError = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    std::vector<std::string> args{tool};
    args.insert(args.end(), options.begin(), options.end());
    // These pointers refer to the strings in args, so args must not change until the spawn is
    // done.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    char errorFile[] = "/tmp/lumivane-emulator-stderr-XXXXXX";
    const int error = mkostemp(errorFile, O_CLOEXEC);
    if (error >= 0) {
        FErrorFile = errorFile;
        posix_spawn_file_actions_adddup2(&actions, error, STDERR_FILENO);
    }
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const int rc = posix_spawn(&FPid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, the reader sees end of file once the tool
    // exits.
    close(out[1]);
    if (error >= 0)
        close(error);
    // posix_spawn returns the error number itself, so the message is made from rc and not from
    // errno.
    if (rc != 0) {
        FPid = -1;
        FError = "cannot start " + tool + ": " + std::strerror(rc);
        close(out[0]);
        return;
    }
    FOutput = out[0];
    FReader = std::thread([this] { ReadOutput(); });
    std::unique_lock lock(FMutex);
    // FEnded is part of the condition so that a tool that exits without printing fails at once,
    // not after ten seconds.
    FChanged.wait_for(lock, StartBound, [this] { return !FLines.empty() || FEnded; });
    if (!FLines.empty())
        FPath = FLines.front();
    if (FPath.empty())
        FError = tool + " printed no terminal path";
}

EmulatorProcess::~EmulatorProcess()
{
    Stop(SIGKILL);
    StopReading();
    if (!FErrorFile.empty())
        unlink(FErrorFile.c_str());
}

std::string EmulatorProcess::ErrorOutput() const
{
    // Without an error file the stream does not open, and the result is empty.
    std::ifstream in(FErrorFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void EmulatorProcess::ReadOutput()
{
    std::string partial;
    char buffer[4096];
    while (!FStopReading) {
        pollfd p{FOutput, POLLIN, 0};
        const int ready = poll(&p, 1, 100);  // a bounded wait, so a stop request is seen
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t n = read(FOutput, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        partial.append(buffer, static_cast<std::size_t>(n));
        std::vector<std::string> complete;
        // Cuts off whole lines and keeps the rest for the next read: "a\nb" yields "a", and "b"
        // waits for its line end. A rest still unfinished when the output ends is dropped.
        for (std::size_t end; (end = partial.find('\n')) != std::string::npos;) {
            complete.push_back(partial.substr(0, end));
            partial.erase(0, end + 1);
        }
        if (!complete.empty()) {
            const std::lock_guard lock(FMutex);
            FLines.insert(FLines.end(), complete.begin(), complete.end());
            FChanged.notify_all();
        }
    }
    const std::lock_guard lock(FMutex);
    FEnded = true;
    FChanged.notify_all();
}

void EmulatorProcess::StopReading()
{
    // The thread is joined before the descriptor is closed, so it never polls a closed or reused
    // number. A second call does nothing.
    FStopReading = true;
    if (FReader.joinable())
        FReader.join();
    if (FOutput >= 0)
        close(FOutput);
    FOutput = -1;
}

std::vector<std::string> EmulatorProcess::Lines() const
{
    const std::lock_guard lock(FMutex);
    if (FLines.empty())
        return {};
    return {FLines.begin() + 1, FLines.end()};
}

bool EmulatorProcess::WaitForLines(std::size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(FMutex);
    // The path is line one.
    FChanged.wait_for(lock, limit, [&] { return FLines.size() > count || FEnded; });
    // With count 2, three lines are needed. Enough lines give true even if the output has ended.
    return FLines.size() > count;
}

int EmulatorProcess::Stop(int signal)
{
    if (FPid <= 0)
        return -1;
    kill(FPid, signal);
    const auto deadline = Clock::now() + StopBound;
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(FPid, &status, WNOHANG);
        if (r == FPid || (r < 0 && errno != EINTR))
            break;
        if (Clock::now() > deadline) {
            kill(FPid, SIGKILL);
            waitpid(FPid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A later Stop, such as the destructor's, then returns early and cannot signal a process that
    // was given the same id.
    FPid = -1;
    // The tool is gone: what it printed last is still in the pipe, then its end.
    {
        std::unique_lock lock(FMutex);
        // Stopping the reader before it reports the end could lose those last lines.
        FChanged.wait_for(lock, StopBound, [this] { return FEnded; });
    }
    StopReading();
    return status;
}
