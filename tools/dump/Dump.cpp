#include "tools/dump/Dump.h"

#include "os/MonotonicClock.h"
#include "os/StopSignal.h"
#include "protocol/FrameParser.h"
#include "tools/dump/DumpInterface.h"
#include "tools/dump/DumpStats.h"
#include "tools/dump/FrameFormat.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DumpTime StatsPeriod{1'000'000};
// Far more than one read can bring at 250 kbit/s within the read timeout.
constexpr DWORD ReadBufferSize = 65536;

void Say(std::FILE* err, const std::string& text)
{
    std::fprintf(err, "lumivane-dump: %s\n", text.c_str());
    std::fflush(err);
}

bool WriteLine(std::FILE* out, const std::string& line)
{
    return std::fwrite(line.data(), 1, line.size(), out) == line.size() && std::fflush(out) == 0;
}

enum class Ending { Done, Lost, WriteFailed, NoOutputFile };

struct Run {
    const DumpOptions& options;
    std::FILE* out;
    std::FILE* err;
    DumpInterface interface;
    FrameParser parser;
    FrameFormatter formatter{options};
    DumpStats stats;
    std::string line;

    bool CountReached() const { return options.count && stats.Total().frames >= *options.count; }

    // One received-DMX packet; false when the output cannot be written.
    bool OnFrame(DumpTime time, const ReceivedDmx& frame, LineWatch& watch)
    {
        if (auto back = watch.Frame(time))
            Say(err, *back);
        stats.Frame(time, frame.slots.size(), frame.startCode, frame.status);
        if (options.stats)
            return true;
        line.clear();
        formatter.Format(time, frame, line);
        return WriteLine(out, line);
    }

    Ending Loop(DumpTime origin)
    {
        const auto now = [&] { return MonotonicNow() - origin; };
        LineWatch watch(now());
        DumpTime nextStats = StatsPeriod;
        std::vector<unsigned char> buffer(ReadBufferSize);
        bool writeFailed = false;
        while (!StopRequested()) {
            DWORD received = 0;
            const FT_STATUS status = ReadWaiting(interface, buffer.data(), ReadBufferSize, received);
            const DumpTime t = now();
            if (status != FT_OK)
                return Ending::Lost;
            parser.Feed({buffer.data(), received}, [&](const FrameParser::Message& m) {
                if (m.label != LabelReceivedDmx || writeFailed || CountReached())
                    return;
                if (const auto frame = DecodeReceivedDmx(m.data))
                    writeFailed = !OnFrame(t, *frame, watch);
            });
            if (writeFailed)
                return Ending::WriteFailed;
            if (CountReached() || (options.time && t >= *options.time))
                return Ending::Done;
            if (auto warning = watch.Check(t))
                Say(err, *warning);
            for (; options.stats && t >= nextStats; nextStats += StatsPeriod) {
                if (!WriteLine(out, stats.TakeSecondLine() + "\n"))
                    return Ending::WriteFailed;
            }
        }
        return Ending::Done;
    }
};

// The file the options name, created or replaced; null (said on `err`) when
// it cannot be written.
std::FILE* CreateOutputFile(const std::string& name, std::FILE* err)
{
    std::FILE* file = std::fopen(name.c_str(), "w");
    if (!file)
        Say(err, "cannot write " + name + ": " + std::strerror(errno));
    return file;
}

} // namespace

int RunDump(const DumpOptions& options, std::FILE* out, std::FILE* err)
{
    Run run{options, out, err, {}, {}, FrameFormatter(options), {}, {}};
    std::string error;
    if (!OpenDumpInterface(options.device, run.interface, error)) {
        Say(err, error);
        return 1;
    }
    // The output file is created or replaced only once the interface takes
    // the receive request: a run that cannot read leaves an earlier file as it was.
    std::FILE* file = nullptr;
    Ending ending = Ending::Lost;
    const DumpTime origin = MonotonicNow();
    if (RequestReceiveDmx(run.interface)) {
        if (!options.output.empty() && !(file = CreateOutputFile(options.output, err)))
            ending = Ending::NoOutputFile;
        else {
            if (file)
                run.out = file;
            ending = WriteLine(run.out, run.formatter.Header()) ? run.Loop(origin) : Ending::WriteFailed;
        }
    }
    const int writeError = errno;
    const DumpTime elapsed = MonotonicNow() - origin;
    // A reader that stopped reading (`| head`) ends the dump as a stop request would.
    if (ending == Ending::WriteFailed && writeError == EPIPE)
        ending = Ending::Done;
    if (ending != Ending::Lost)
        RequestOutputOnly(run.interface);
    CloseDumpInterface(run.interface);
    if (ending == Ending::NoOutputFile)
        return 1;
    if (ending == Ending::Lost)
        Say(err, "lost the DMX interface " + run.interface.name);
    if (ending == Ending::WriteFailed)
        Say(err, std::string("cannot write the output: ") + std::strerror(writeError));
    Say(err, run.stats.Summary(elapsed));
    if (file && std::fclose(file) != 0 && ending == Ending::Done) {
        Say(err, "cannot write " + options.output + ": " + std::strerror(errno));
        return 1;
    }
    return ending == Ending::Done ? 0 : 1;
}
