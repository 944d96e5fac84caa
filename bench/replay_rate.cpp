// How many frames a second the emulator tool sends when it replays a
// recording of one 512-slot frame with --loop, beside the tool's own counting
// frames at 44 frames/s measured the same way in the same run, and the rate a
// DMX line carries 512 slots at (1 / 22.668 ms = 44.1 frames/s). The replay
// should come out at about the reference's rate, not at hundreds a second.
//
//   replay_rate [seconds]     (3 by default, for each run)
#include "protocol/FrameParser.h"
#include "protocol/WidgetMessage.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Tool {
    pid_t pid = -1;
    std::string path; // the terminal it serves
};

// Starts the emulator tool with these options and reads the terminal's path
// from its first line.
Tool StartTool(const std::vector<std::string>& options)
{
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    std::vector<std::string> args{LUMIVANE_EMULATOR_TOOL};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Tool tool;
    const int rc = posix_spawn(&tool.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        tool.path += c;
    close(out[0]); // the tool prints nothing more without --echo-requests
    return tool;
}

void StopTool(const Tool& tool)
{
    kill(tool.pid, SIGTERM);
    int status = 0;
    waitpid(tool.pid, &status, 0);
}

// Asks the tool's interface for what it receives and counts the received-DMX
// packets that come in `seconds`, from the first one on.
double FramesPerSecond(const Tool& tool, double seconds)
{
    const int fd = open(tool.path.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) {
        std::perror(tool.path.c_str());
        std::exit(1);
    }
    termios raw{};
    tcgetattr(fd, &raw);
    cfmakeraw(&raw);
    tcsetattr(fd, TCSANOW, &raw);
    const WidgetBytes request = WidgetMessage(LabelReceiveDmx, WidgetBytes{0x00});
    if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
        std::exit(1);
    FrameParser parser;
    long frames = 0;
    Clock::time_point first{};
    const auto limit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::uint8_t buffer[8192];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0)
            break;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        const auto now = Clock::now();
        if (frames > 0 && now - first >= limit)
            break;
        parser.Feed({buffer, static_cast<std::size_t>(n)}, [&](const FrameParser::Message& m) {
            if (m.label != LabelReceivedDmx)
                return;
            if (frames++ == 0)
                first = now;
        });
    }
    close(fd);
    return frames > 1 ? (frames - 1) / seconds : 0;
}

// One frame of 512 slots, as lumivane-dump writes it in text.
std::string OneFrameRecording()
{
    std::string line = "0.000000 00 512";
    char hex[4];
    for (int n = 0; n < 512; ++n) {
        std::snprintf(hex, sizeof hex, " %02X", n % 256);
        line += hex;
    }
    return line + "\n";
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: replay_rate [seconds]\n");
        return 2;
    }
    const std::string file =
        (std::filesystem::temp_directory_path() / ("lumivane-replay-rate-" + std::to_string(getpid()) + ".txt"))
            .string();
    std::ofstream(file) << OneFrameRecording();

    const Tool counting = StartTool({"--rate", "44"});
    const double reference = FramesPerSecond(counting, seconds);
    StopTool(counting);
    const Tool replay = StartTool({"--replay", file, "--loop"});
    const double replayed = FramesPerSecond(replay, seconds);
    StopTool(replay);
    std::filesystem::remove(file);

    std::printf("replay_rate: one 512-slot frame looped: %.1f frames/s\n", replayed);
    std::printf("replay_rate: reference, the tool's counting frames at --rate 44: %.1f frames/s\n", reference);
    std::printf("replay_rate: ratio %.3f; a DMX line carries 512 slots at %.1f frames/s\n",
                reference > 0 ? replayed / reference : 0.0, 1e6 / 22668.0);
    return 0;
}
