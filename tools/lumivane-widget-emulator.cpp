// Serves the DMX interface model on a pseudo-terminal, so that the program's
// real serial backend can be run against it:
//
//   lumivane-widget-emulator [options]     prints the terminal's path first
//   LUMIVANE_DEVICES=<that path> lumivane
//
// The terminal's far side may be opened and closed any number of times; the
// tool runs until SIGINT, SIGTERM or SIGHUP. With --echo-requests every later
// stdout line is one message taken from the host, e.g.
//
//   request: 7E 03 02 00 00 00 E7
//
// With --replay FILE the interface plays a lumivane-dump recording (text, csv
// or json) to the host instead of its counting frames, with the recorded
// timing and receive status, from the host's first receive-DMX request on, no
// faster than a DMX line carries the frames; --loop plays it again and again.
#include "recording/Recording.h"
#include "emulator/WidgetEmulator.h"
#include "line/CountText.h"
#include "os/PseudoTerminal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Bytes for the host that may wait while nobody reads the terminal; beyond
// this, new output is dropped, as a real interface's full buffer drops it.
constexpr std::size_t PendingLimit = 8192;

const char* const Usage = "Usage: lumivane-widget-emulator [options]\n"
                          "Serves an emulated USB DMX interface on a pseudo-terminal and prints the\n"
                          "terminal's path on the first line. Run Lumivane with LUMIVANE_DEVICES=<path>.\n"
                          "\n"
                          "  --slots N          DMX slots per received frame, 0 to 512 (512)\n"
                          "  --rate N           received DMX frames per second, 1 to 1000 (40)\n"
                          "  --firmware H.L     firmware version reported, each part 0 to 255 (1.44)\n"
                          "  --break N          output break time reported, 0 to 255 (11)\n"
                          "  --mark N           output mark-after-break time reported, 0 to 255 (12)\n"
                          "  --output-rate N    output rate reported, 0 to 255 (40)\n"
                          "  --serial TEXT      the interface's serial number (VIRT0001), shown in the\n"
                          "                     line this tool writes to standard error at start; a\n"
                          "                     terminal cannot carry it, so Lumivane lists the\n"
                          "                     terminal's path in its place\n"
                          "  --replay FILE      play a lumivane-dump recording (text, csv or json) to\n"
                          "                     the host with its timing and receive status, from its\n"
                          "                     first receive-DMX request on, instead of counting\n"
                          "                     frames; frames closer than a DMX line carries them\n"
                          "                     (22.7 ms for 512 slots) are sent that far apart\n"
                          "  --loop             with --replay: start over after the last frame\n"
                          "  --echo-requests    after the path, print each complete message taken from\n"
                          "                     the host, in order, one per line, as soon as it is\n"
                          "                     taken: 'request:' and its bytes, start to end byte, in\n"
                          "                     upper-case hex, e.g. request: 7E 03 02 00 00 00 E7\n"
                          "  --help             show this text\n"
                          "\n"
                          "Runs until interrupted (Ctrl+C, SIGTERM).\n";

bool ParseInt(const std::string& text, int low, int high, int& value)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::atoi(text.c_str());
    return value >= low && value <= high;
}

bool ParseByte(const std::string& text, std::uint8_t& value)
{
    int v = 0;
    if (!ParseInt(text, 0, 255, v))
        return false;
    value = static_cast<std::uint8_t>(v);
    return true;
}

// "1.44" -> high 1, low 44.
bool ParseFirmware(const std::string& text, std::uint8_t& high, std::uint8_t& low)
{
    const auto dot = text.find('.');
    return dot != std::string::npos && ParseByte(text.substr(0, dot), high) && ParseByte(text.substr(dot + 1), low);
}

// Applies one option with its value; false when the value does not fit.
bool ApplyOption(const std::string& name, const std::string& value, WidgetEmulator::Settings& s)
{
    if (name == "--slots")
        return ParseInt(value, 0, WidgetEmulator::MaxSlots, s.slots);
    if (name == "--rate")
        return ParseInt(value, 1, WidgetEmulator::MaxFramesPerSecond, s.framesPerSecond);
    if (name == "--firmware")
        return ParseFirmware(value, s.firmwareHigh, s.firmwareLow);
    if (name == "--break")
        return ParseByte(value, s.breakTime);
    if (name == "--mark")
        return ParseByte(value, s.markTime);
    if (name == "--output-rate")
        return ParseByte(value, s.outputRate);
    if (name == "--serial") {
        s.serialNumber = value;
        return !value.empty();
    }
    return false;
}

bool IsOption(const std::string& name)
{
    for (const char* known :
         {"--slots", "--rate", "--firmware", "--break", "--mark", "--output-rate", "--serial", "--replay"}) {
        if (name == known)
            return true;
    }
    return false;
}

struct Options {
    WidgetEmulator::Settings settings;
    std::string replay; // recording to play; empty for counting frames
    bool echoRequests = false;
    bool help = false;
};

// Options come as "--name value" or "--name=value", switches alone. Returns 0
// to go on, otherwise the exit status (0 after --help).
int ParseOptions(int argc, char** argv, Options& options)
{
    WidgetEmulator::Settings& settings = options.settings;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            return 0;
        }
        if (name == "--echo-requests") {
            options.echoRequests = true;
            continue;
        }
        if (name == "--loop") {
            settings.loop = true;
            continue;
        }
        std::string value;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        } else if (IsOption(name) && i + 1 < argc) {
            value = argv[++i];
        }
        if (name == "--replay") {
            if (value.empty()) {
                std::fprintf(stderr, "lumivane-widget-emulator: --replay needs a file\n%s", Usage);
                return 2;
            }
            options.replay = value;
            continue;
        }
        if (name == "--echo-requests" || name == "--loop") {
            std::fprintf(stderr, "lumivane-widget-emulator: %s takes no value\n%s", name.c_str(), Usage);
            return 2;
        }
        if (!IsOption(name)) {
            std::fprintf(stderr, "lumivane-widget-emulator: unknown option %s\n%s", name.c_str(), Usage);
            return 2;
        }
        if (!ApplyOption(name, value, settings)) {
            std::fprintf(stderr, "lumivane-widget-emulator: bad value '%s' for %s\n%s", value.c_str(), name.c_str(),
                         Usage);
            return 2;
        }
    }
    if (settings.loop && options.replay.empty()) {
        std::fprintf(stderr, "lumivane-widget-emulator: --loop needs --replay\n%s", Usage);
        return 2;
    }
    return 0;
}

// Reads the recording named by --replay into the settings; false after saying why.
bool LoadRecording(const std::string& path, WidgetEmulator::Settings& settings)
{
    std::ifstream in(path);
    std::string error;
    if (!in) {
        error = std::strerror(errno);
    } else if (ReadRecording(in, settings.recording, error) && settings.recording.empty()) {
        error = "no frames in it";
    }
    if (error.empty())
        return true;
    std::fprintf(stderr, "lumivane-widget-emulator: cannot replay %s: %s\n", path.c_str(), error.c_str());
    return false;
}

// What the interface receives, for the start-up line: "512 slots at 40
// frames/s", or "replaying venue.csv, 1200 frames, looped".
std::string LineDescription(const Options& options)
{
    const WidgetEmulator::Settings& s = options.settings;
    if (options.replay.empty())
        return std::to_string(s.slots) + " slots at " + std::to_string(s.framesPerSecond) + " frames/s";
    return "replaying " + std::filesystem::path(options.replay).filename().string() + ", " +
        Counted(s.recording.size(), "frame") + (s.loop ? ", looped" : "");
}

// One stdout line per message from the host, flushed at once so that a reader
// sees it before the reply to it can arrive.
void EchoRequest(std::span<const std::uint8_t> message)
{
    std::string line = "request:";
    line.reserve(line.size() + 3 * message.size() + 1);
    char hex[4];
    for (const std::uint8_t b : message) {
        std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned>(b));
        line += hex;
    }
    line += '\n';
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

void Queue(std::vector<std::uint8_t>& pending, const std::vector<std::uint8_t>& bytes)
{
    if (pending.size() + bytes.size() <= PendingLimit)
        pending.insert(pending.end(), bytes.begin(), bytes.end());
}

void WritePending(const PseudoTerminal& t, std::vector<std::uint8_t>& pending)
{
    while (!pending.empty()) {
        const std::size_t n = WritePseudoTerminal(t, pending.data(), pending.size());
        if (n == 0)
            return; // full for now (or interrupted): the next turn goes on
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
    }
}

// How long to wait for the host: until the model's next frame, or for ever.
std::optional<std::chrono::microseconds> WaitTime(const WidgetEmulator& emulator, WidgetEmulator::Time now)
{
    const auto due = emulator.NextDue();
    if (!due)
        return std::nullopt;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::max(WidgetEmulator::Time{0}, *due - now));
}

void Serve(const PseudoTerminal& t, WidgetEmulator& emulator)
{
    const auto origin = Clock::now();
    const auto now = [&] { return std::chrono::duration_cast<WidgetEmulator::Time>(Clock::now() - origin); };
    std::vector<std::uint8_t> pending;
    std::uint8_t buffer[4096];
    while (!TerminalStopRequested()) {
        Queue(pending, emulator.Poll(now()));
        WritePending(t, pending);
        if (WaitPseudoTerminal(t, !pending.empty(), WaitTime(emulator, now())) != TerminalEvent::Readable)
            continue;
        if (const std::size_t n = ReadPseudoTerminal(t, buffer, sizeof buffer))
            emulator.Receive({buffer, n}, now());
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const int status = ParseOptions(argc, argv, options); status != 0)
        return status;
    WidgetEmulator::Settings& settings = options.settings;
    if (options.help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (!options.replay.empty() && !LoadRecording(options.replay, settings))
        return 2;
    InstallTerminalStopSignals();
    PseudoTerminal terminal;
    if (!OpenPseudoTerminal(terminal)) {
        std::fprintf(stderr, "lumivane-widget-emulator: cannot make a pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    WidgetEmulator emulator(settings);
    if (options.echoRequests)
        emulator.OnRequest(EchoRequest);
    std::printf("%s\n", terminal.path.c_str());
    std::fflush(stdout);
    std::fprintf(stderr,
                 "lumivane-widget-emulator: interface %s (firmware %d.%d, %s) on %s\n"
                 "Run Lumivane with LUMIVANE_DEVICES=%s; Ctrl+C stops.\n",
                 settings.serialNumber.c_str(), settings.firmwareHigh, settings.firmwareLow,
                 LineDescription(options).c_str(), terminal.path.c_str(), terminal.path.c_str());
    Serve(terminal, emulator);
    ClosePseudoTerminal(terminal);
    return 0;
}
