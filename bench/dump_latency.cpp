// How soon lumivane-dump has written the line of a frame that the interface
// handed to the pseudo-terminal, beside the floor measured in the same run: a
// bare reader of the same bytes from the same terminal, also a process of its
// own that reports each frame through a pipe. This program plays the
// interface: it writes one 512-slot received-DMX packet every 1/44 s to the
// terminal's master side and times each line (or report) coming back.
// Also the CPU time each reader used per second of its run. Last the bridge:
// lumivane-dump forwarding each frame as sACN, timed until this process has
// received the packet on 127.0.0.1, beside the dump's own line.
//
//   dump_latency [frames]     (1000 by default)
#include "DumpLatency.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

using namespace dumplatency;

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    std::signal(SIGPIPE, SIG_IGN);
    const Terminal t = OpenTerminal();
    std::printf("dump_latency: %d frames of %d slots at %.0f frames/s through %s\n", frames, Slots, FramesPerSecond,
                t.path.c_str());
    const auto [floor, dump] = MeasureFloorAndDump(t, frames);
    const Result bridge = RunBridge(t, frames);
    Print("bridge (sACN packet)", bridge, frames);
    std::printf("(the bridge: lumivane-dump --forward sacn:1@127.0.0.1, its lines counted as the packets received)\n");
    std::printf("median above the floor: %.3f ms (goal: at most 0.5 ms)\n",
                (Percentile(dump.latencies, 0.5) - Percentile(floor.latencies, 0.5)) / 1000);
    std::printf("bridge: sACN packet's median above the dump's own line: %.3f ms (goal: at most 0.5 ms)\n",
                (Percentile(bridge.latencies, 0.5) - Percentile(dump.latencies, 0.5)) / 1000);
    const auto all = static_cast<std::size_t>(frames);
    return dump.lines == all && bridge.lines == all ? 0 : 1;
}
