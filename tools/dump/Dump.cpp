#include "tools/dump/Dump.h"

#include "os/MonotonicClock.h"
#include "os/StopSignal.h"
#include "settings/Settings.h"
#include "source/FrameSources.h"
#include "tools/dump/DumpBridge.h"
#include "tools/dump/DumpWriter.h"
#include "tools/dump/DumpStats.h"
#include "tools/dump/RdmOutput.h"
#include "recording/FrameFormat.h"
#include "tools/dump/SenderText.h"
#include "tools/dump/StatsFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr DumpTime StatsPeriod{1'000'000};

void Say(std::FILE* err, const std::string& text)
{
    std::fprintf(err, "lumivane-dump: %s\n", text.c_str());
    std::fflush(err);
}

// What cannot be written: the file the options name, or standard output.
std::string CannotWrite(const std::string& file, int error)
{
    return "cannot write " + (file.empty() ? std::string("the output") : file) + ": " + std::strerror(error);
}

enum class Ending { Done, Lost, WriteFailed, NoOutputFile };

struct Run {
    const DumpOptions& options;
    std::FILE* err;
    FrameSource& source;
    net::Forwarder* forwarder; // null without --forward
    FrameFormatter formatter{options};
    StatsFormatter statsFormatter{options.format, source.Senders().has_value()};
    DumpStats stats;
    SenderSeconds senderSeconds;
    SenderNote senderNote; // text: who sent the frame lines that follow
    std::optional<DumpWriter> output;
    std::string line;
    DumpTime nextStats = StatsPeriod; // the end of the second being counted

    Run(const DumpOptions& o, std::FILE* e, FrameSource& s, net::Forwarder* f)
        : options(o), err(e), source(s), forwarder(f)
    {}

    bool CountReached() const { return options.count && stats.Total().frames >= *options.count; }

    // Hands `line` to the output's writer; the ending when the output has
    // ended the run.
    std::optional<Ending> Write()
    {
        output->Put(line);
        return OutputEnding();
    }

    // The ending when the writer has ended on its own.
    std::optional<Ending> OutputEnding() const
    {
        if (const auto ended = output->Ended())
            return EndingOf(*ended);
        return std::nullopt;
    }

    static Ending EndingOf(DumpOutput::Result result)
    {
        return result == DumpOutput::Result::Failed ? Ending::WriteFailed : Ending::Done;
    }

    // One frame, its time counted from `origin`. A frame of levels goes to
    // the bridge's targets first, before its line is made and written.
    std::optional<Ending> OnFrame(const DmxFrame& frame, DumpTime origin, LineWatch& watch)
    {
        const DumpTime time = frame.time - origin;
        if (forwarder && CarriesLevels(frame))
            forwarder->Frame(frame.slots, time);
        if (auto back = watch.Frame(time))
            Say(err, *back);
        stats.Frame(time, frame);
        if (options.stats)
            return std::nullopt;
        const auto rdm = RdmOf(frame);
        if ((options.rdmOnly && !rdm) || (options.noDiscovery && rdm && IsDiscoveryTraffic(*rdm)))
            return std::nullopt;
        const bool text = options.format == DumpFormat::Text;
        const bool json = options.format == DumpFormat::Json;
        line.clear(); // keeps its room: no allocation per frame
        if (text)
            line += senderNote.Line(frame.senders);
        // Text with --rdm: RDM's lines in words alone.
        if (!(text && options.rdmOnly))
            formatter.Format(frame, origin, line);
        if (json && !frame.senders.empty())
            AddJsonMember(line, JsonSendersMember(frame.senders));
        if (rdm && json)
            AddJsonMember(line, JsonRdmMember(*rdm));
        if (rdm && text)
            AppendRdmLines(*rdm, line);
        return Write();
    }

    std::optional<Ending> WriteSecond(DumpTime end)
    {
        line.clear();
        const auto senders = source.Senders();
        statsFormatter.Format(end, stats.TakeSecond(end), line,
                              senders ? senderSeconds.Take(*senders) : std::vector<SenderFigures>{});
        return Write();
    }

    // With --stats: the line of each second that has ended by `now`.
    std::optional<Ending> WriteWholeSeconds(DumpTime now)
    {
        for (; options.stats && now >= nextStats; nextStats += StatsPeriod) {
            if (auto ending = WriteSecond(nextStats))
                return ending;
        }
        return std::nullopt;
    }

    // With --stats, at the end of the run at `end`: the lines still due, the
    // part of a second the run went on into among them, so that every frame
    // counted is in a line.
    std::optional<Ending> WriteLastSeconds(DumpTime end)
    {
        if (auto ending = WriteWholeSeconds(end))
            return ending;
        if (options.stats && end > nextStats - StatsPeriod)
            return WriteSecond(end);
        return std::nullopt;
    }

    // How long the next read may wait: until a frame the bridge holds back
    // is due (rounded up to the millisecond), else the longest.
    std::chrono::milliseconds ReadWait(DumpTime now) const
    {
        const auto due = forwarder ? forwarder->NextDue() : std::nullopt;
        if (!due)
            return FrameSource::MaxWait;
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - now);
        return std::clamp(wait, std::chrono::milliseconds(0), FrameSource::MaxWait);
    }

    Ending Loop(DumpTime origin)
    {
        const auto now = [&] { return MonotonicNow() - origin; };
        LineWatch watch(now());
        DumpTime t = now();
        Ending ending = Ending::Done;
        while (!StopRequested()) {
            std::optional<Ending> packetsEnded;
            const bool read = source.Read(
                [&](const DmxFrame& frame) {
                    if (!packetsEnded && !CountReached())
                        packetsEnded = OnFrame(frame, origin, watch);
                },
                ReadWait(t));
            t = now();
            for (const std::string& news : source.TakeNews())
                Say(err, news);
            if (!read) {
                ending = Ending::Lost;
                break;
            }
            if (packetsEnded)
                return *packetsEnded;
            if (CountReached())
                break;
            if (options.time && t >= *options.time) {
                t = *options.time; // the last second is the one the time limit ends
                break;
            }
            if (forwarder)
                forwarder->Tick(t);
            if (auto warning = watch.Check(t))
                Say(err, *warning);
            if (auto outputEnded = WriteWholeSeconds(t))
                return *outputEnded;
            if (auto outputEnded = OutputEnding())
                return *outputEnded;
        }
        if (auto outputEnded = WriteLastSeconds(t))
            return *outputEnded;
        return ending;
    }

    // Writes the header, then a line for each frame (or second) until the run
    // ends. An output file takes every line; standard output drops what it
    // does not take in time.
    Ending Start(std::FILE* stream, bool toFile, DumpTime origin)
    {
        output.emplace(stream, toFile ? DumpWriter::WhenFull::Wait : DumpWriter::WhenFull::Drop);
        line = options.stats ? statsFormatter.Header() : formatter.Header();
        if (auto outputEnded = Write())
            return *outputEnded;
        return Loop(origin);
    }
};

// The file the options name, created or replaced; null (said on `err`) when
// it cannot be written.
std::FILE* CreateOutputFile(const std::string& name, std::FILE* err)
{
    std::FILE* file = std::fopen(name.c_str(), "w");
    if (!file)
        Say(err, CannotWrite(name, errno));
    return file;
}

} // namespace

int RunDump(const DumpOptions& options, std::FILE* out, std::FILE* err)
{
    const auto say = [err](const std::string& text) { Say(err, text); };
    DumpBridge bridge;
    std::string error;
    switch (StartBridge(options, SettingsFileName("Lumivane-Dump"), say, bridge, error)) {
    case BridgeStart::Started:
        break;
    case BridgeStart::Refused:
        Say(err, error);
        return 2;
    case BridgeStart::Failed:
        Say(err, error);
        return 1;
    }
    const std::unique_ptr<FrameSource> reading = MakeFrameSource(options.device);
    FrameSource& source = *reading;
    source.LeaveOut(bridge.own);
    Run run(options, err, source, bridge.forwarder ? &*bridge.forwarder : nullptr);
    const FrameSource::StartResult started = source.Start(error);
    if (started == FrameSource::StartResult::CannotOpen) {
        Say(err, error);
        return 1;
    }
    // The output file is created or replaced only once the source gives
    // frames: a run that cannot read leaves an earlier file as it was.
    std::FILE* file = nullptr;
    Ending ending = Ending::Lost;
    const DumpTime origin = MonotonicNow();
    if (started == FrameSource::StartResult::Started) {
        if (!options.output.empty() && !(file = CreateOutputFile(options.output, err)))
            ending = Ending::NoOutputFile;
        else
            ending = run.Start(file ? file : out, file != nullptr, origin);
    }
    const DumpTime elapsed = MonotonicNow() - origin;
    // The targets' receivers learn at once that the stream has ended, and
    // the interface goes back to output only, before the lines still waiting
    // for the output are written.
    if (bridge.forwarder)
        bridge.forwarder->End(elapsed);
    source.Stop();
    if (run.output) {
        const DumpOutput::Result written = run.output->Finish();
        if (ending == Ending::Done && written != DumpOutput::Result::Written)
            ending = Run::EndingOf(written);
    }
    if (ending == Ending::NoOutputFile)
        return 1;
    if (ending == Ending::Lost)
        Say(err, source.LostText());
    if (ending == Ending::WriteFailed)
        Say(err, CannotWrite(options.output, run.output->Error()));
    Say(err, run.stats.Summary(elapsed));
    if (const auto senders = source.Senders())
        for (const std::string& sender : SenderSummaries(*senders))
            Say(err, sender);
    if (const std::string notWritten = NotWrittenText(run.output ? run.output->NotWritten() : 0); !notWritten.empty())
        Say(err, notWritten);
    if (const std::string refused = RefusedSummary(source.Refused()); !refused.empty())
        Say(err, refused);
    if (const std::string notice = source.Notice(); !notice.empty())
        Say(err, notice);
    if (file && std::fclose(file) != 0 && ending == Ending::Done) {
        Say(err, CannotWrite(options.output, errno));
        return 1;
    }
    return ending == Ending::Done ? 0 : 1;
}
