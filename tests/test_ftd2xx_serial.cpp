// The serial backend against the emulator tool on a pseudo-terminal: listing,
// exchanges, received DMX, a reopened terminal, stand-in serial numbers, and a
// tool that dies under an open device.
#include "ftd2xx/ftd2xx.h"

#include "e2e/EmulatorProcess.h"
#include "ftd2xx/BackendSelect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/WireFrames.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {


class SerialBackend : public testing::Test {
protected:
    static void UseDevices(const std::string& value)
    {
        setenv("LUMIVANE_DEVICES", value.c_str(), 1);
        FtResetBackendForTests();
    }
    void TearDown() override { FtResetBackendForTests(); }
};

std::vector<std::string> Serials()
{
    DWORD count = 0;
    EXPECT_EQ(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    std::vector<std::string> serials;
    for (DWORD i = 0; i < count; ++i) {
        char buffer[FT_SERIAL_NUMBER_SIZE] = {};
        EXPECT_EQ(FT_ListDevices(reinterpret_cast<void*>(std::uintptr_t{i}), buffer, DWORD{FT_LIST_BY_INDEX} | FT_OPEN_BY_SERIAL_NUMBER), FT_OK);
        serials.emplace_back(buffer, strnlen(buffer, sizeof buffer));
    }
    return serials;
}

// Opens, purges and sets the timeouts the program uses.
FT_HANDLE Open(const std::string& serial)
{
    FT_HANDLE h = 0;
    EXPECT_EQ(FT_OpenEx(const_cast<char*>(serial.c_str()), FT_OPEN_BY_SERIAL_NUMBER, &h), FT_OK) << serial;
    EXPECT_EQ(FT_ResetDevice(h), FT_OK);
    EXPECT_EQ(FT_SetTimeouts(h, 100, 100), FT_OK);
    return h;
}

void Write(FT_HANDLE h, Bytes bytes)
{
    DWORD written = 0;
    ASSERT_EQ(FT_Write(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written), FT_OK);
    ASSERT_EQ(written, bytes.size());
}

// Reads until `count` bytes have come, within a generous bound.
Bytes ReadAtLeast(FT_HANDLE h, std::size_t count)
{
    Bytes all;
    const auto deadline = Clock::now() + 10s;
    while (all.size() < count && Clock::now() < deadline) {
        Bytes buffer(count - all.size());
        DWORD got = 0;
        EXPECT_EQ(FT_Read(h, buffer.data(), static_cast<DWORD>(buffer.size()), &got), FT_OK);
        all.insert(all.end(), buffer.begin(), buffer.begin() + got);
    }
    return all;
}

// Reads until a whole read timeout passes without a byte.
void Drain(FT_HANDLE h)
{
    for (int i = 0; i < 100; ++i) {
        unsigned char buffer[4096];
        DWORD got = 0;
        ASSERT_EQ(FT_Read(h, buffer, sizeof buffer, &got), FT_OK);
        if (got == 0)
            return;
    }
    FAIL() << "the interface kept sending";
}

void ExpectParametersExchange(FT_HANDLE h, const Bytes& reply = DefaultParametersReply)
{
    Write(h, GetParameters);
    EXPECT_EQ(ReadAtLeast(h, reply.size()), reply);
}

}  // namespace

TEST_F(SerialBackend, ListsTheNamedTerminalAndExchangesParameters)
{
    EmulatorProcess tool;
    ASSERT_FALSE(tool.Path().empty()) << tool.Error();
    UseDevices(tool.Path());
    ASSERT_EQ(Serials(), std::vector<std::string>{tool.Path()}) << "a short path is its own serial number";
    const FT_HANDLE h = Open(tool.Path());
    ExpectParametersExchange(h);
    DWORD waiting = 99;
    EXPECT_EQ(FT_GetQueueStatus(h, &waiting), FT_OK);
    EXPECT_EQ(waiting, 0u);
    EXPECT_EQ(FT_Close(h), FT_OK);
}

TEST_F(SerialBackend, ToolOptionsSetTheParameters)
{
    EmulatorProcess tool({"--firmware", "2.7", "--break=9", "--mark", "13", "--output-rate", "30", "--serial", "EMU42"});
    ASSERT_FALSE(tool.Path().empty()) << tool.Error();
    UseDevices(tool.Path());
    const FT_HANDLE h = Open(tool.Path());
    ExpectParametersExchange(h, {0x7E, 0x03, 0x05, 0x00, 0x07, 0x02, 0x09, 0x0D, 0x1E, 0xE7});
}

TEST_F(SerialBackend, ReceivesDmxPacketsUntilOutputOnly)
{
    EmulatorProcess tool({"--slots", "24", "--rate", "100"});
    ASSERT_FALSE(tool.Path().empty()) << tool.Error();
    UseDevices(tool.Path());
    const FT_HANDLE h = Open(tool.Path());
    constexpr std::size_t PacketSize = 7 + 24;
    Write(h, ReceiveDmx);
    const Bytes packets = ReadAtLeast(h, 3 * PacketSize);
    ASSERT_GE(packets.size(), 3 * PacketSize);
    for (std::size_t p = 0; p < 3; ++p) {
        const auto at = packets.begin() + static_cast<std::ptrdiff_t>(p * PacketSize);
        ASSERT_EQ(Bytes(at, at + 6), (Bytes{0x7E, 0x05, 0x1A, 0x00, 0x00, 0x00})) << "packet " << p;
        EXPECT_EQ(at[PacketSize - 1], 0xE7) << "packet " << p;
        for (int n = 2; n <= 24; ++n)
            EXPECT_EQ(at[5 + n], static_cast<std::uint8_t>(at[6] + n - 1)) << "packet " << p << ", channel " << n;
        if (p > 0) {
            const auto before = at - static_cast<std::ptrdiff_t>(PacketSize);
            EXPECT_EQ(at[6], static_cast<std::uint8_t>(before[6] + 1)) << "packet " << p << " starts one higher";
        }
    }
    Write(h, OutputOnly);
    Drain(h);
    unsigned char buffer[64];
    DWORD got = 1;
    ASSERT_EQ(FT_SetTimeouts(h, 300, 300), FT_OK);
    EXPECT_EQ(FT_Read(h, buffer, sizeof buffer, &got), FT_OK);
    EXPECT_EQ(got, 0u) << "packets after the output-only request";
}

TEST_F(SerialBackend, TerminalServesAgainAfterBeingClosedAndReopened)
{
    EmulatorProcess tool;
    ASSERT_FALSE(tool.Path().empty()) << tool.Error();
    UseDevices(tool.Path());
    for (int round = 0; round < 3; ++round) {
        const FT_HANDLE h = Open(tool.Path());
        ExpectParametersExchange(h);
        EXPECT_EQ(FT_Close(h), FT_OK) << "round " << round;
    }
}

TEST_F(SerialBackend, StandInSerialNumberOpensItsPort)
{
    EmulatorProcess tool;
    ASSERT_FALSE(tool.Path().empty()) << tool.Error();
    char dir[] = "/tmp/lumivane-ports-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string link = std::string(dir) + "/dmx-interface";
    ASSERT_EQ(symlink(tool.Path().c_str(), link.c_str()), 0);

    UseDevices(link + "," + tool.Path());
    EXPECT_EQ(Serials(), (std::vector<std::string>{"PORT1", tool.Path()}));
    const FT_HANDLE h = Open("PORT1");
    ExpectParametersExchange(h);
    EXPECT_EQ(FT_Close(h), FT_OK);
    unlink(link.c_str());
    rmdir(dir);
}

TEST_F(SerialBackend, ToolGoneUnderAnOpenDeviceGivesIoErrorsAtOnce)
{
    EmulatorProcess tool;
    ASSERT_FALSE(tool.Path().empty()) << tool.Error();
    UseDevices(tool.Path());
    const FT_HANDLE h = Open(tool.Path());
    ASSERT_EQ(FT_SetTimeouts(h, 2000, 2000), FT_OK);
    ExpectParametersExchange(h);
    tool.Stop(SIGKILL);

    const auto start = Clock::now();
    unsigned char buffer[64] = {};
    DWORD n = 0;
    EXPECT_EQ(FT_Read(h, buffer, sizeof buffer, &n), FT_IO_ERROR);
    EXPECT_EQ(FT_Write(h, buffer, 7, &n), FT_IO_ERROR);
    EXPECT_EQ(FT_GetQueueStatus(h, &n), FT_IO_ERROR);
    EXPECT_EQ(FT_ResetDevice(h), FT_IO_ERROR);
    // Well inside the 2 s timeouts: nothing waited for a reply.
    EXPECT_LT(Clock::now() - start, 1500ms);
    EXPECT_EQ(FT_Close(h), FT_OK);
    EXPECT_EQ(FT_Read(h, buffer, sizeof buffer, &n), FT_INVALID_HANDLE);
}

TEST_F(SerialBackend, ToolEndsCleanlyOnInterruptAndTerminate)
{
    for (const int sig : {SIGINT, SIGTERM}) {
        EmulatorProcess tool;
        ASSERT_FALSE(tool.Path().empty()) << tool.Error();
        const int status = tool.Stop(sig);
        EXPECT_TRUE(WIFEXITED(status)) << "signal " << sig << " killed it instead";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << sig;
    }
}
