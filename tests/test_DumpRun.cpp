// lumivane-dump's run in this process, on both systems: over an interface
// the test scripts byte for byte, and into an output whose reader has gone.
#include "ftd2xx/BackendSelect.h"
#include "os/OutputFailure.h"
#include "os/UdpSocket.h"
#include "protocol/WidgetMessage.h"
#include "support/DumpRun.h"
#include "support/OutputWithoutReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// One interface, SCRIPT01, that sends the bytes it was given once the
// receive request has come, and nothing more after them.
class ScriptedDevice final : public ftd2xx::Device {
public:
    explicit ScriptedDevice(WidgetBytes script) : FScript(std::move(script)) {}

    FT_STATUS Read(unsigned char* buffer, DWORD count, std::chrono::milliseconds timeout, DWORD& received) override
    {
        received = 0;
        if (!FRequested || FSent == FScript.size()) {
            std::this_thread::sleep_for(timeout); // a read that times out
            return FT_OK;
        }
        received = static_cast<DWORD>(std::min<std::size_t>(count, FScript.size() - FSent));
        std::copy_n(FScript.begin() + static_cast<std::ptrdiff_t>(FSent), received, buffer);
        FSent += received;
        return FT_OK;
    }
    FT_STATUS Write(const unsigned char* buffer, DWORD count, std::chrono::milliseconds, DWORD& written) override
    {
        const WidgetBytes receiveDmx = WidgetMessage(LabelReceiveDmx, WidgetBytes{0x00});
        FRequested = FRequested || WidgetBytes(buffer, buffer + count) == receiveDmx;
        written = count;
        return FT_OK;
    }
    FT_STATUS QueueStatus(DWORD& waiting) override
    {
        waiting = FRequested ? static_cast<DWORD>(FScript.size() - FSent) : 0;
        return FT_OK;
    }
    FT_STATUS Purge() override { return FT_OK; }

private:
    WidgetBytes FScript;
    std::size_t FSent = 0;
    bool FRequested = false;
};

class ScriptedBackend final : public ftd2xx::Backend {
public:
    explicit ScriptedBackend(WidgetBytes script) : FScript(std::move(script)) {}
    FT_STATUS List(std::vector<ftd2xx::DeviceEntry>& devices) override
    {
        devices = {{"SCRIPT01", "scripted interface", "script"}};
        return FT_OK;
    }
    std::unique_ptr<ftd2xx::Device> Open(const ftd2xx::DeviceEntry&) override
    {
        return std::make_unique<ScriptedDevice>(FScript);
    }

private:
    WidgetBytes FScript;
};

// A received-DMX packet holding exactly `data`: the status, then (normally)
// the start code and the slots.
WidgetBytes ReceivedDmxPacket(const WidgetBytes& data)
{
    return WidgetMessage(LabelReceivedDmx, data);
}

DumpResult RunDumpOverScript(const WidgetBytes& script, const std::vector<std::string>& args)
{
    DumpOptions options;
    std::string error;
    EXPECT_EQ(ParseDumpOptions(args, options, error), ParseResult::Run) << error;
    FtUseBackendForTests(std::make_unique<ScriptedBackend>(script));
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    DumpResult result;
    result.status = RunDump(options, out, err);
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    FtResetBackendForTests();
    return result;
}

// Each line without its time.
std::vector<std::string> Tails(const std::string& out)
{
    std::vector<std::string> tails;
    for (const auto& line : LinesOf(out)) {
        if (line.starts_with("time,"))
            continue;
        tails.push_back(line.starts_with("{") ? line.substr(line.find(",\"") + 1)
                                              : line.substr(line.find_first_of(" ,") + 1));
    }
    return tails;
}

// Two good frames around three with receive errors, one of them the status
// alone, and a status alone that reports no error: every one a line, every
// error counted.
TEST(DumpRun, ReceiveErrorsShowInEveryFormatAndCount)
{
    WidgetBytes script;
    for (const WidgetBytes& data : std::vector<WidgetBytes>{
             {0x00, 0x00, 0x01, 0x02}, {0x02, 0x00, 0x01, 0x02}, {0x04}, {0x00}, {0x01, 0xCC, 0x03, 0x04}}) {
        const WidgetBytes packet = ReceivedDmxPacket(data);
        script.insert(script.end(), packet.begin(), packet.end());
    }
    const struct {
        std::string format;
        std::vector<std::string> tails;
    } cases[] = {
        {"text",
         {"00 2 1=01 2=02", "00 2 status=02 1=01 2=02", "-- 0 status=04", "-- 0 status=00",
          "CC 2 status=01 1=03 2=04"}},
        {"csv", {"0,2,1,2,0", "0,2,1,2,2", ",0,,,4", ",0,,,0", "204,2,3,4,1"}},
        {"json",
         {"\"start_code\":0,\"status\":0,\"slots\":2,\"first_channel\":1,\"values\":[1,2]}",
          "\"start_code\":0,\"status\":2,\"slots\":2,\"first_channel\":1,\"values\":[1,2]}",
          "\"start_code\":null,\"status\":4,\"slots\":0,\"first_channel\":1,\"values\":[]}",
          "\"start_code\":null,\"status\":0,\"slots\":0,\"first_channel\":1,\"values\":[]}",
          "\"start_code\":204,\"status\":1,\"slots\":2,\"first_channel\":1,\"values\":[3,4]}"}},
    };
    for (const auto& c : cases) {
        // -t bounds a run that would miss a packet.
        const auto r = RunDumpOverScript(script, {"-n", "5", "-t", "3", "-f", c.format, "--channels", "1-2"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Tails(r.out), c.tails) << c.format << "\n" << r.out;
        EXPECT_NE(r.err.find("5 frames in "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(", 3 receive errors"), std::string::npos) << r.err;
    }
    const auto stats = RunDumpOverScript(script, {"-n", "5", "-t", "3", "-s", "-f", "csv"});
    ASSERT_EQ(stats.status, 0) << stats.err;
    const auto lines = LinesOf(stats.out);
    ASSERT_EQ(lines.size(), 2u) << stats.out;
    EXPECT_NE(lines[1].find(",5,0,2,0 204,3,"), std::string::npos) << lines[1];
}

TEST(OutputFailure, AClosedPipeIsAReaderGoneAndNothingElseIs)
{
    std::FILE* out = OutputWithoutReader();
    ASSERT_NE(out, nullptr);
    std::setvbuf(out, nullptr, _IONBF, 0);
    errno = 0;
    EXPECT_EQ(std::fwrite("x\n", 1, 2, out), 0u);
    const int error = errno;
    EXPECT_TRUE(OutputReaderGone(error)) << error;
    EXPECT_FALSE(OutputWriteInterrupted(error));
    std::fclose(out);
    for (const int other : {ENOSPC, EIO, EBADF, 0})
        EXPECT_FALSE(OutputReaderGone(other)) << other;
}

// `lumivane-dump | head -1`: once the reader has gone the dump stops as on
// a stop request, without a word of an error.
TEST(DumpRun, AReaderThatHasGoneStopsTheRunQuietly)
{
    for (const std::string format : {"text", "csv", "json"}) {
        std::FILE* out = OutputWithoutReader();
        ASSERT_NE(out, nullptr);
        std::FILE* err = std::tmpfile();
        DumpOptions options;
        std::string error;
        ASSERT_EQ(ParseDumpOptions({"-d", "virtual", "-n", "3", "-f", format}, options, error), ParseResult::Run);
        FtResetBackendForTests();
        EXPECT_EQ(RunDump(options, out, err), 0) << format;
        std::fclose(out);
        const std::string said = ReadAll(err);
        EXPECT_EQ(said.find("cannot write"), std::string::npos) << said;
        EXPECT_NE(said.find(" in "), std::string::npos) << "the summary: " << said;
    }
}

// A universe on an address no interface of this machine has: the run ends
// at once with the reason and status 1, for both protocols and families
// (the time limit only ends a run that would listen in vain).
TEST(DumpRunNetwork, AnAddressNoInterfaceHasEndsTheRunWithStatus1)
{
    const struct {
        const char* device;
        const char* said;
    } cases[] = {
        {"sacn:7@192.0.2.1", "lumivane-dump: cannot listen on 192.0.2.1:5568: no interface has this address\n"},
        {"artnet:1@192.0.2.1", "lumivane-dump: cannot listen on 192.0.2.1:6454: no interface has this address\n"},
        {"sacn:7@[2001:db8::1]",
         "lumivane-dump: cannot listen on [2001:db8::1]:5568: no interface has this address\n"},
        {"artnet:1@[2001:db8::1]",
         "lumivane-dump: cannot listen on [2001:db8::1]:6454: no interface has this address\n"},
    };
    for (const auto& c : cases) {
        const DumpResult run = RunDumpHere({"-d", c.device, "-t", "1"});
        EXPECT_EQ(run.status, 1) << c.device;
        EXPECT_EQ(run.err, c.said) << c.device;
        EXPECT_EQ(run.out, "") << c.device;
    }
}

// Another socket holds the port the run listens on: the run says so when it
// starts, and its summary says it again.
TEST(DumpRunNetwork, APortSharedWithAnotherSocketIsSaidAtTheStartAndInTheSummary)
{
    UdpSocket other;
    ASSERT_TRUE(other.Open(UdpAddress::V4(127, 0, 0, 1))) << other.Error();
    const std::string port = std::to_string(other.LocalAddress().port);
    const DumpResult run = RunDumpHere({"-d", "artnet:1@127.0.0.1:" + port, "-t", "1", "-s"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string notice = "lumivane-dump: port " + port +
        " is shared with another socket on this machine: senders that send unicast to 127.0.0.1:" + port +
        " may be missing here";
    std::vector<std::string> said;
    for (const std::string& line : LinesOf(run.err))
        if (line.find("shared") != std::string::npos)
            said.push_back(line);
    EXPECT_EQ(said, (std::vector<std::string>{notice, notice})) << run.err;
    EXPECT_EQ(LinesOf(run.err).back(), notice) << run.err;
}

} // namespace
