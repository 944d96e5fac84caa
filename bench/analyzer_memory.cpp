// Whether the analyzer's memory stays flat while a line brings 44 frames a
// second of 512 changing slots: the resident set size of lumivane-analyzer
// (offscreen) sampled every 10 s, beside that of lumivane-dump reading its
// own emulator tool for the same time in the same run. Prints the series and
// each program's growth from the end of the first minute (the first sample
// in a run of a minute or less) to the last sample.
//
//   analyzer_memory [--minutes N]     (1 minute by default; 10 for the full run)
#include "DumpLatency.h"
#include "e2e/EmulatorProcess.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The process's resident set size in KiB, 0 when it cannot be read.
long ResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// Ends the program; its CPU time in seconds.
double Stop(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Sample {
    int seconds;
    long analyzer, dump;
};

// The sample the growth counts from: the end of the first minute, or the
// first sample in a run of a minute or less.
std::size_t GrowthFrom(const std::vector<Sample>& samples)
{
    std::size_t from = 0;
    while (from + 1 < samples.size() && samples[from].seconds < 60)
        ++from;
    return from + 1 == samples.size() ? 0 : from;
}

} // namespace

int main(int argc, char** argv)
{
    int minutes = 1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--minutes") == 0)
            minutes = std::max(1, std::atoi(argv[i + 1]));
    const EmulatorProcess forAnalyzer({"--rate", "44", "--slots", "512"});
    const EmulatorProcess forDump({"--rate", "44", "--slots", "512"});
    if (forAnalyzer.Path().empty() || forDump.Path().empty()) {
        std::fprintf(stderr, "%s%s\n", forAnalyzer.Error().c_str(), forDump.Error().c_str());
        return 1;
    }
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Each reads the terminal listed, as the tests do.
    setenv("LUMIVANE_DEVICES", forAnalyzer.Path().c_str(), 1);
    const pid_t analyzer = dumplatency::Spawn({LUMIVANE_ANALYZER_TOOL, "-d", forAnalyzer.Path()}, nowhere);
    setenv("LUMIVANE_DEVICES", forDump.Path().c_str(), 1);
    const pid_t dump = dumplatency::StartDump(forDump.Path(), nowhere);

    std::printf("analyzer_memory: %d min at 44 frames/s of 512 changing slots, resident set every 10 s\n", minutes);
    std::printf("  %6s %14s %14s\n", "time", "analyzer", "dump (ref.)");
    std::vector<Sample> samples;
    const auto begin = std::chrono::steady_clock::now();
    for (int s = 10; s <= minutes * 60; s += 10) {
        std::this_thread::sleep_until(begin + std::chrono::seconds(s));
        samples.push_back({s, ResidentKiB(analyzer), ResidentKiB(dump)});
        std::printf("  %4d s %10ld KiB %10ld KiB\n", s, samples.back().analyzer, samples.back().dump);
        std::fflush(stdout);
    }
    const double analyzerCpu = Stop(analyzer), dumpCpu = Stop(dump);
    const double run = minutes * 60.0;
    const Sample& from = samples[GrowthFrom(samples)];
    const long analyzerGrowth = samples.back().analyzer - from.analyzer, dumpGrowth = samples.back().dump - from.dump;
    std::printf("  growth from %d s to %d s: analyzer %+ld KiB (%+.2f %%), dump %+ld KiB (%+.2f %%)\n", from.seconds,
                samples.back().seconds, analyzerGrowth, 100.0 * analyzerGrowth / samples.back().analyzer, dumpGrowth,
                100.0 * dumpGrowth / samples.back().dump);
    std::printf("  last resident set: analyzer %.1f times the dump's\n",
                static_cast<double>(samples.back().analyzer) / static_cast<double>(samples.back().dump));
    std::printf("  CPU: analyzer %.1f %%, dump %.1f %% of one core\n", 100 * analyzerCpu / run, 100 * dumpCpu / run);
    return 0;
}
