// lumivane-dump as its own process (the program this build made), for the
// tests that stop it with a signal or watch it from outside.
#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// Its output and messages go to files of its own.
class DumpProgram {
public:
    // Its standard output goes to a file, or to `outputPipe` (a pipe's write
    // end; its read end `readEnd` is closed in the program).
    explicit DumpProgram(const std::vector<std::string>& options, int outputPipe = -1, int readEnd = -1)
        : FOut(File("stdout-" + std::to_string(++Count))), FErr(File("stderr-" + std::to_string(Count)))
    {
        std::vector<std::string> args{LUMIVANE_DUMP_TOOL};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (outputPipe >= 0) {
            posix_spawn_file_actions_adddup2(&actions, outputPipe, STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, outputPipe);
            posix_spawn_file_actions_addclose(&actions, readEnd);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, FOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, FErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&FPid, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0)
            FPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~DumpProgram()
    {
        if (FPid > 0 && Wait(std::chrono::milliseconds(0)) == -1) {
            kill(FPid, SIGKILL);
            Wait(std::chrono::seconds(5));
        }
        std::filesystem::remove(FOut);
        std::filesystem::remove(FErr);
    }

    // The exit status, or -1 when it still runs after `limit` (or it died of a signal).
    int Wait(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int status = 0;
            if (waitpid(FPid, &status, WNOHANG) == FPid) {
                FPid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() >= end)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void Signal(int sig) { kill(FPid, sig); }
    pid_t Pid() const { return FPid; }
    std::string Out() const { return Read(FOut); }
    std::string Err() const { return Read(FErr); }

private:
    static std::filesystem::path File(const std::string& name)
    {
        return std::filesystem::temp_directory_path() /
            ("lumivane-dump-process-" + std::to_string(getpid()) + "-" + name);
    }
    static std::string Read(const std::filesystem::path& p)
    {
        std::ifstream in(p);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    static inline int Count = 0;
    pid_t FPid = -1;
    std::filesystem::path FOut;
    std::filesystem::path FErr;
};
