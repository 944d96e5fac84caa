// The way dump_latency measures: this program plays the interface on a
// pseudo-terminal of its own, writing one 512-slot received-DMX packet every
// 1/44 s to the master side once the reader has asked for them, and times
// each line (or report) that comes back for a frame. Shared by the
// benchmarks that set a reader beside lumivane-dump.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace dumplatency {

constexpr int Slots = 512;
constexpr double FramesPerSecond = 44.0;
constexpr std::size_t PacketSize = 4 + 2 + Slots + 1;

using Clock = std::chrono::steady_clock;

// Frame `frame`'s received-DMX packet: status 0, start code 0, slot n holds
// frame + n (mod 256), so every slot changes from one frame to the next.
std::vector<unsigned char> Packet(int frame);

// The time between two frames.
Clock::duration Period();

struct Terminal {
    int master = -1;
    int slave = -1; // held open, so the terminal stays between readers
    std::string path;
};
// A raw pseudo-terminal, its master side non-blocking; exits on failure.
Terminal OpenTerminal();

struct Result {
    std::vector<double> latencies; // microseconds, one per frame
    double cpuPerSecond = 0; // microseconds of CPU per second of run
    std::size_t lines = 0;
};

// The floor: a forked bare reader of the terminal's bytes, one report per
// whole packet.
Result RunFloor(const Terminal& t, int frames);
// Starts the program args[0] with those arguments, its standard output on
// `output` and its standard error discarded; exits on failure.
pid_t Spawn(std::vector<std::string> args, int output);
// Starts lumivane-dump -d <device> as Spawn does.
pid_t StartDump(const std::string& device, int output);
// lumivane-dump -d <terminal>, one line per frame.
Result RunDump(const Terminal& t, int frames);
// lumivane-dump -d <terminal> as a bridge, --forward sacn:1 to a socket of
// this process on 127.0.0.1, its lines discarded: each sACN packet timed.
Result RunBridge(const Terminal& t, int frames);

// The q-quantile (0.5 the median) of the samples, 0 for none.
double Percentile(std::vector<double> v, double q);
// One row: median and 99th percentile in ms, the lines, the CPU per second.
void Print(const char* name, const Result& r, int frames);

// The floor and lumivane-dump through the terminal, one after the other,
// under the table's heading, each printed as its row; the terminal is
// flushed after each, so the next reader starts on an empty line.
struct FloorAndDump {
    Result floor;
    Result dump;
};
FloorAndDump MeasureFloorAndDump(const Terminal& t, int frames);

} // namespace dumplatency
