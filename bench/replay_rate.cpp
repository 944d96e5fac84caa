// How many frames a second the emulator tool sends when it replays a
// recording of one 512-slot frame with --loop, beside the tool's own counting
// frames at 44 frames/s measured the same way in the same run, and the rate a
// DMX line carries 512 slots at (1 / 22.668 ms = 44.1 frames/s). The replay
// should come out at about the reference's rate, not at hundreds a second.
//
//   replay_rate [seconds]     (3 by default, for each run)
#include "e2e/EmulatorProcess.h"
#include "protocol/FrameParser.h"
#include "protocol/WidgetMessage.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Asks the tool's interface for what it receives and counts the received-DMX
// packets that come in `seconds`, from the first one on.
double FramesPerSecond(const EmulatorProcess& tool, double seconds)
{
    if (tool.Path().empty()) {
        std::fprintf(stderr, "replay_rate: %s\n", tool.Error().c_str());
        std::exit(1);
    }
    const int fd = open(tool.Path().c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) {
        std::perror(tool.Path().c_str());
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

    double reference = 0, replayed = 0;
    {
        const EmulatorProcess counting({"--rate", "44"});
        reference = FramesPerSecond(counting, seconds);
    }
    {
        const EmulatorProcess replay({"--replay", file, "--loop"});
        replayed = FramesPerSecond(replay, seconds);
    }
    std::filesystem::remove(file);

    std::printf("replay_rate: one 512-slot frame looped: %.1f frames/s\n", replayed);
    std::printf("replay_rate: reference, the tool's counting frames at --rate 44: %.1f frames/s\n", reference);
    std::printf("replay_rate: ratio %.3f; a DMX line carries 512 slots at %.1f frames/s\n",
                reference > 0 ? replayed / reference : 0.0, 1e6 / 22668.0);
    return 0;
}
