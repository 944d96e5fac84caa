#include "e2e/EmulatorProcess.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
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
    if (const char* dir = std::getenv("LUMIVANE_BUILD_DIR"); dir && *dir)
        return std::string(dir) + "/lumivane-widget-emulator";
    return LUMIVANE_EMULATOR_TOOL;
}

// The first line the tool writes, without its line end; empty on time-out or
// end of output.
std::string ReadFirstLine(int fd)
{
    const auto deadline = Clock::now() + StartBound;
    std::string line;
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char c = 0;
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        if (c == '\n')
            return line;
        line += c;
    }
    return {};
}

}  // namespace

EmulatorProcess::EmulatorProcess(const std::vector<std::string>& options)
{
    const std::string tool = ToolPath();
    int out[2];
    if (pipe(out) != 0) {
        FError = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    std::vector<std::string> args{tool};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const int rc = posix_spawn(&FPid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        FPid = -1;
        FError = "cannot start " + tool + ": " + std::strerror(rc);
        close(out[0]);
        return;
    }
    FPath = ReadFirstLine(out[0]);
    close(out[0]);
    if (FPath.empty())
        FError = tool + " printed no terminal path";
}

EmulatorProcess::~EmulatorProcess()
{
    Stop(SIGKILL);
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
    FPid = -1;
    return status;
}
