#include "DumpLatency.h"

#include "protocol/WidgetMessage.h"

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace dumplatency {

namespace {
using Micros = std::chrono::duration<double, std::micro>;

// The floor: reads the terminal with plain blocking reads and writes one line
// to `report` for each whole packet.
[[noreturn]] void BareReader(const std::string& path, int report)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(fd, &raw);
    cfmakeraw(&raw);
    tcsetattr(fd, TCSANOW, &raw);
    const WidgetBytes ready = WidgetMessage(LabelReceiveDmx, WidgetBytes{0x00}); // as the dump asks
    if (write(fd, ready.data(), ready.size()) != static_cast<ssize_t>(ready.size()))
        _exit(1);
    unsigned char buffer[4096];
    std::size_t have = 0;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            _exit(0);
        have += static_cast<std::size_t>(n);
        for (; have >= PacketSize; have -= PacketSize) {
            if (write(report, "\n", 1) != 1)
                _exit(0);
        }
    }
}

// Where an sACN data packet holds its first slot: frame n's slot 1 is n mod 256.
constexpr std::size_t SacnFirstSlot = 126;

// The frame a datagram carries: the newest sent whose number matches its
// first slot, once. A packet of a frame already answered (a keep-alive) or of
// none sent gives none. Datagrams are matched by what they carry, not by
// their count: a frame the reader never saw must not shift every later
// packet onto the frame before it.
std::optional<std::size_t> FrameOf(const unsigned char* datagram, ssize_t size, std::size_t sent,
                                   const std::vector<bool>& done)
{
    if (size <= static_cast<ssize_t>(SacnFirstSlot) || sent == 0)
        return std::nullopt;
    const unsigned first = datagram[SacnFirstSlot];
    for (std::size_t i = sent; i-- > 0 && i + 256 >= sent;) {
        if ((i & 0xFF) == first)
            return done[i] ? std::nullopt : std::optional<std::size_t>(i);
    }
    return std::nullopt;
}

// Waits for the reader's request, then sends the frames on time and times
// each line that comes back through `lines` (each datagram, when `lines` is
// a datagram socket, by the frame it carries).
Result Measure(const Terminal& t, pid_t reader, int lines, int frames, bool datagrams = false)
{
    std::vector<Clock::time_point> sent;
    std::vector<Clock::time_point> answered;
    std::vector<bool> done(static_cast<std::size_t>(frames), false); // datagrams: the frames answered
    std::vector<double> matched; // datagrams: each frame's latency, in microseconds
    const auto period = Period();
    unsigned char in[4096];
    // What the reader before this one said last (the dump's output-only
    // request as it ended) is no request of this reader: frames sent on it
    // would go out before this reader listens, and every time would be taken
    // against the frame before.
    while (read(t.master, in, sizeof in) > 0) {
    }
    bool requested = false;
    Clock::time_point next{};
    const auto begin = Clock::now();
    while (static_cast<int>(answered.size()) < frames) {
        const auto now = Clock::now();
        if (now - begin > std::chrono::seconds(5) + period * frames)
            break; // a reader that lost frames never answers them all
        if (requested && static_cast<int>(sent.size()) < frames && now >= next) {
            const auto p = Packet(static_cast<int>(sent.size()));
            sent.push_back(Clock::now());
            if (write(t.master, p.data(), p.size()) != static_cast<ssize_t>(p.size()))
                std::fprintf(stderr, "short write to the terminal\n");
            next += period;
            continue;
        }
        int wait = 100;
        if (requested && static_cast<int>(sent.size()) < frames)
            wait = static_cast<int>(
                std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(next - now).count()));
        pollfd p[2] = {{lines, POLLIN, 0}, {t.master, POLLIN, 0}};
        if (poll(p, 2, wait) <= 0)
            continue;
        if (p[0].revents & POLLIN) {
            const ssize_t n = read(lines, in, sizeof in);
            const auto at = Clock::now();
            if (n <= 0)
                break;
            if (datagrams) {
                if (const auto frame = FrameOf(in, n, sent.size(), done)) {
                    done[*frame] = true;
                    answered.push_back(at);
                    matched.push_back(Micros(at - sent[*frame]).count());
                }
            }
            for (ssize_t i = 0; i < n && !datagrams; ++i)
                if (in[i] == '\n')
                    answered.push_back(at);
        }
        if (p[1].revents & POLLIN) {
            if (read(t.master, in, sizeof in) > 0 && !requested) {
                requested = true; // the request came: frames from now on
                next = Clock::now() + period;
            }
        }
    }
    const auto end = Clock::now();
    kill(reader, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(reader, &status, 0, &usage);
    Result r;
    r.lines = answered.size();
    if (datagrams)
        r.latencies = std::move(matched);
    for (std::size_t i = 0; !datagrams && i < std::min(sent.size(), answered.size()); ++i)
        r.latencies.push_back(Micros(answered[i] - sent[i]).count());
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    r.cpuPerSecond = cpu / std::chrono::duration<double>(end - begin).count();
    return r;
}

} // namespace

std::vector<unsigned char> Packet(int frame)
{
    std::vector<unsigned char> data{0x00, 0x00}; // receive status, start code
    for (int n = 0; n < Slots; ++n)
        data.push_back(static_cast<unsigned char>(frame + n));
    return WidgetMessage(LabelReceivedDmx, data);
}

Clock::duration Period()
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / FramesPerSecond));
}

Terminal OpenTerminal()
{
    Terminal t;
    t.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (t.master < 0 || grantpt(t.master) != 0 || unlockpt(t.master) != 0) {
        std::perror("pseudo-terminal");
        std::exit(1);
    }
    t.path = ptsname(t.master);
    t.slave = open(t.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    tcgetattr(t.slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(t.slave, TCSANOW, &raw);
    fcntl(t.master, F_SETFL, fcntl(t.master, F_GETFL) | O_NONBLOCK);
    return t;
}

double Percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

Result RunFloor(const Terminal& t, int frames)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        std::exit(1);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        BareReader(t.path, pipeFds[1]);
    }
    close(pipeFds[1]);
    Result r = Measure(t, child, pipeFds[0], frames);
    close(pipeFds[0]);
    return r;
}

pid_t Spawn(std::vector<std::string> args, int output)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    if (posix_spawn(&child, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(args[0].c_str());
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

pid_t StartDump(const std::string& device, int output)
{
    return Spawn({LUMIVANE_DUMP_TOOL, "-d", device}, output);
}

Result RunDump(const Terminal& t, int frames)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        std::exit(1);
    const pid_t child = StartDump(t.path, pipeFds[1]);
    close(pipeFds[1]);
    Result r = Measure(t, child, pipeFds[0], frames);
    close(pipeFds[0]);
    return r;
}

Result RunBridge(const Terminal& t, int frames)
{
    const int receiver = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof local;
    if (receiver < 0 || bind(receiver, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        getsockname(receiver, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        std::perror("receiving socket");
        std::exit(1);
    }
    const int discard = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t child = Spawn(
        {LUMIVANE_DUMP_TOOL, "-d", t.path, "--forward", "sacn:1@127.0.0.1:" + std::to_string(ntohs(local.sin_port))},
        discard);
    close(discard);
    Result r = Measure(t, child, receiver, frames, true);
    close(receiver);
    return r;
}

void Print(const char* name, const Result& r, int frames)
{
    std::printf("%-22s %9.3f ms %9.3f ms   %4zu of %d lines   CPU %7.3f ms per second (%.2f %%)\n", name,
                Percentile(r.latencies, 0.5) / 1000, Percentile(r.latencies, 0.99) / 1000, r.lines, frames,
                r.cpuPerSecond / 1000, r.cpuPerSecond / 1e4);
}

FloorAndDump MeasureFloorAndDump(const Terminal& t, int frames)
{
    std::printf("%-22s %12s %12s\n", "", "median", "p99");
    FloorAndDump r;
    r.floor = RunFloor(t, frames);
    Print("bare read (floor)", r.floor, frames);
    tcflush(t.slave, TCIOFLUSH);
    r.dump = RunDump(t, frames);
    Print("lumivane-dump", r.dump, frames);
    tcflush(t.slave, TCIOFLUSH);
    return r;
}
} // namespace dumplatency
