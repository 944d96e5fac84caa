// The FT_* calls on Windows against the emulator tool behind a COM port:
// run under Wine by tests/e2e/com_port_under_wine.sh, which serves the tool
// on a pseudo-terminal mapped to the port named in LUMIVANE_DEVICES, checks
// the requests the tool took, and pulls the tool away when this program
// asks for it.
//
// LUMIVANE_UNPLUG_REQUEST names the file this program creates to ask for the
// unplug.
#include "ftd2xx/ftd2xx.h"

#include "support/WireFrames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

std::string Port()
{
    const char* devices = std::getenv("LUMIVANE_DEVICES");
    return devices ? devices : "";
}

FT_HANDLE OpenPort()
{
    DWORD n = 0;
    EXPECT_EQ(FT_ListDevices(&n, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    EXPECT_EQ(n, 1u) << "one port named: " << Port();
    FT_HANDLE h = 0;
    EXPECT_EQ(FT_OpenEx(const_cast<char*>(Port().c_str()), FT_OPEN_BY_SERIAL_NUMBER, &h), FT_OK) << Port();
    return h;
}

void Send(FT_HANDLE h, Bytes bytes)
{
    DWORD written = 0;
    ASSERT_EQ(FT_Write(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written), FT_OK);
    ASSERT_EQ(written, bytes.size());
}

// The program's opening exchange: reset, timeouts of 100 ms, the output-only
// request, then the get-parameters request and its reply read at once.
TEST(ComPort, OpeningExchangeGivesTheParametersThenAnUnplugGivesAnIoErrorPromptly)
{
    const FT_HANDLE h = OpenPort();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(FT_ResetDevice(h), FT_OK);
    EXPECT_EQ(FT_SetTimeouts(h, 100, 100), FT_OK);
    Send(h, OutputOnly);
    Send(h, GetParameters);
    // The tool's replies take their time through Wine; the bytes decide.
    Bytes reply;
    const auto limit = Clock::now() + 10s;
    while (reply.size() < DefaultParametersReply.size() && Clock::now() < limit) {
        Bytes chunk(DefaultParametersReply.size() - reply.size());
        DWORD got = 0;
        ASSERT_EQ(FT_Read(h, chunk.data(), static_cast<DWORD>(chunk.size()), &got), FT_OK);
        reply.insert(reply.end(), chunk.begin(), chunk.begin() + got);
    }
    ASSERT_EQ(reply, DefaultParametersReply);
    // Offsets 5, 4, 6, 7, 8: firmware high and low, break, mark, rate.
    std::printf("Output on USBDMX Pro port: %s  Firmware: %u.%u\n", Port().c_str(), reply[5], reply[4]);
    std::printf("  Break: %u  Mark: %u  Frame: %u\n", reply[6], reply[7], reply[8]);

    // Nothing more comes in output-only mode: a read ends at its timeout
    // with what came, which is nothing, and no error.
    {
        unsigned char buffer[16];
        DWORD got = 99;
        const auto start = Clock::now();
        EXPECT_EQ(FT_Read(h, buffer, sizeof buffer, &got), FT_OK);
        EXPECT_EQ(got, 0u);
        EXPECT_LT(Clock::now() - start, 5s) << "the read must end at its timeout";
    }

    const char* request = std::getenv("LUMIVANE_UNPLUG_REQUEST");
    ASSERT_NE(request, nullptr);
    std::ofstream(request) << "unplug\n";
    // Reads go on as the program's would, until the port reports its loss.
    const auto asked = Clock::now();
    FT_STATUS status = FT_OK;
    while (status == FT_OK && Clock::now() - asked < 30s) {
        unsigned char buffer[64];
        DWORD got = 0;
        status = FT_Read(h, buffer, sizeof buffer, &got);
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
    EXPECT_EQ(status, FT_IO_ERROR);
    std::printf("status %u %lld ms after the unplug was asked for\n", status, static_cast<long long>(took.count()));
    EXPECT_LT(took, 5s) << "the loss must show promptly";
    EXPECT_EQ(FT_Close(h), FT_OK);
}

} // namespace
