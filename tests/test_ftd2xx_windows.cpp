// The FT_* calls over the maker's driver library, loaded at run time: here
// the test double built beside this test as ftd2xx.dll. Without the library
// (test_ftd2xx_nolibrary, built where there is none) they fall back to the
// COM ports of the vendor's USB devices.
#include "ftd2xx/ftd2xx.h"

#include "ftd2xx/BackendSelect.h"
#include "os/SerialPortList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Checks that listing, opening, reading, writing and status codes pass through the FT_* calls to
// the loaded library and back. The fixture resets the shared backend before and after each test,
// and sets LUMIVANE_DEVICES before the first reset. The helpers wrap single calls and check their
// byte counts, while the double's reactions to certain texts show what reached it.
class LibraryCalls : public testing::Test {
protected:
    void SetUp() override
    {
        _putenv_s("LUMIVANE_DEVICES", "");
        FtResetBackendForTests();
    }
    void TearDown() override { FtResetBackendForTests(); }
};

// The odd start value exposes a call that reports success without writing the count.
DWORD Count()
{
    DWORD n = 12345;
    EXPECT_EQ(FT_ListDevices(&n, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    return n;
}

// `what` selects serial number or description. The zeroed extra byte keeps the text terminated
// even at full length.
std::string Listed(DWORD index, DWORD what)
{
    char buffer[FT_DESCRIPTION_SIZE + 1] = {};
    EXPECT_EQ(FT_ListDevices(reinterpret_cast<void*>(static_cast<std::uintptr_t>(index)), buffer,
                             DWORD{FT_LIST_BY_INDEX} | what),
              FT_OK);
    return buffer;
}

// Leaves the status to the caller, since some tests expect the open to fail.
FT_STATUS OpenBySerial(const char* serial, FT_HANDLE& h)
{
    return FT_OpenEx(const_cast<char*>(serial), FT_OPEN_BY_SERIAL_NUMBER, &h);
}

// Expects the full length to be written on success and 0 on any error, so failing writes are
// checked too.
FT_STATUS WriteText(FT_HANDLE h, std::string text)
{
    DWORD written = 0;
    const FT_STATUS s = FT_Write(h, text.data(), static_cast<DWORD>(text.size()), &written);
    EXPECT_EQ(written, s == FT_OK ? text.size() : 0u);
    return s;
}

// A timeout is FT_OK with fewer bytes, so the text is cut to what came and may be empty.
std::string ReadText(FT_HANDLE h, DWORD count)
{
    std::string text(count, '\0');
    DWORD got = 0;
    EXPECT_EQ(FT_Read(h, text.data(), count, &got), FT_OK);
    text.resize(got);
    return text;
}

TEST_F(LibraryCalls, TheLibrarysDevicesAreListedBySerialNumberAndDescription)
{
    ASSERT_EQ(Count(), 3u);
    const std::pair<const char*, const char*> expected[] = {
        {"DBL00001", "Double interface A"},
        {"DBL00002", "Double interface B"},
        {"DBLBROKEN", "Double interface that cannot open"},
    };
    for (DWORD i = 0; i < 3; ++i) {
        EXPECT_EQ(Listed(i, FT_OPEN_BY_SERIAL_NUMBER), expected[i].first);
        EXPECT_EQ(Listed(i, FT_OPEN_BY_DESCRIPTION), expected[i].second);
    }
}

TEST_F(LibraryCalls, ADeviceOpensBySerialNumberAndMovesBytesBothWays)
{
    FT_HANDLE h = 0;
    ASSERT_EQ(OpenBySerial("DBL00002", h), FT_OK);
    ASSERT_EQ(WriteText(h, "hello"), FT_OK);
    DWORD waiting = 0;
    EXPECT_EQ(FT_GetQueueStatus(h, &waiting), FT_OK);
    EXPECT_EQ(waiting, 5u);
    EXPECT_EQ(ReadText(h, 3), "hel");
    // "lo" is still queued here; the empty read that follows shows that the reset discarded it.
    EXPECT_EQ(FT_ResetDevice(h), FT_OK);
    EXPECT_EQ(ReadText(h, 10), "");

    // The timeouts reach the library before the reads and writes they govern.
    ASSERT_EQ(FT_SetTimeouts(h, 120, 340), FT_OK);
    EXPECT_EQ(ReadText(h, 10), "");
    // The double answers this text with the timeouts it was given instead of echoing it, so
    // swapped read and write values would show.
    ASSERT_EQ(WriteText(h, "timeouts?"), FT_OK);
    EXPECT_EQ(ReadText(h, 64), "R=120,W=340");
    EXPECT_EQ(FT_Close(h), FT_OK);
}

TEST_F(LibraryCalls, TheLibrarysStatusesReachTheCaller)
{
    FT_HANDLE h = 777;
    EXPECT_EQ(OpenBySerial("DBLBROKEN", h), FT_DEVICE_NOT_OPENED);
    // Two different failures must give two different codes, so the library's status is not folded
    // into one general error.
    EXPECT_EQ(OpenBySerial("NOSUCH", h), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(h, 777u) << "a failed open hands out no handle";

    ASSERT_EQ(OpenBySerial("DBL00001", h), FT_OK);
    FT_HANDLE second = 0;
    EXPECT_EQ(OpenBySerial("DBL00001", second), FT_DEVICE_NOT_OPENED) << "a device opens once at a time";
    // This text makes the double act as a lost device: the write itself succeeds, and the calls
    // after it fail.
    ASSERT_EQ(WriteText(h, "unplug"), FT_OK);
    char byte;
    DWORD got = 99;
    EXPECT_EQ(FT_Read(h, &byte, 1, &got), FT_IO_ERROR);
    EXPECT_EQ(WriteText(h, "x"), FT_IO_ERROR);
    DWORD waiting = 0;
    EXPECT_EQ(FT_GetQueueStatus(h, &waiting), FT_IO_ERROR);
    EXPECT_EQ(FT_Close(h), FT_OK);
    EXPECT_EQ(FT_Close(h), FT_INVALID_HANDLE);
}

} // namespace
