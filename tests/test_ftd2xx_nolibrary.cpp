// Without ftd2xx.dll the FT_* calls list the COM ports of the interface
// maker's USB devices, exactly those the system's port listing gives. The
// listing here is this test's own: a Wine prefix has no USB ports to list.
#include "ftd2xx/ftd2xx.h"

#include "os/SerialPortList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool ListingWorks = true;
int ListedVendor = 0;

// In the order the system gives them, which is no fixed one.
const std::vector<SerialPortInfo> SystemPorts = {
    {"COM12", "B2", "Lumivane test interface"},
    {"COM3", "A1", ""},
    {"COM4", "", "Another interface"},
};

std::string ListedBy(DWORD index, DWORD what)
{
    char text[FT_DESCRIPTION_SIZE + 1] = {};
    const FT_STATUS status = FT_ListDevices(reinterpret_cast<void*>(static_cast<std::uintptr_t>(index)), text,
                                            DWORD{FT_LIST_BY_INDEX} | what);
    return status == FT_OK ? std::string(text) : "status " + std::to_string(status);
}

} // namespace

// The system's port listing, replaced for this test program.
bool ListUsbSerialPorts(int vendorId, std::vector<SerialPortInfo>& ports)
{
    ListedVendor = vendorId;
    if (!ListingWorks)
        return false;
    ports = SystemPorts;
    return true;
}

SerialPortInfo SerialPortInfoOf(const std::string& path)
{
    for (const SerialPortInfo& port : SystemPorts)
        if (port.path == path)
            return port;
    return {path, "", ""};
}

namespace {

TEST(NoLibrary, TheMakersUsbSerialPortsAreListedInPortOrder)
{
    _putenv_s("LUMIVANE_DEVICES", "");
    ListingWorks = true;
    DWORD n = 12345;
    ASSERT_EQ(FT_ListDevices(&n, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    EXPECT_EQ(ListedVendor, 0x0403);
    ASSERT_EQ(n, 3u);
    const struct {
        const char* serial;
        const char* description;
    } listed[] = {
        {"A1", "COM3"},
        {"COM4", "Another interface"},
        {"B2", "Lumivane test interface"},
    };
    for (DWORD i = 0; i < n; ++i) {
        EXPECT_EQ(ListedBy(i, FT_OPEN_BY_SERIAL_NUMBER), listed[i].serial) << "index " << i;
        EXPECT_EQ(ListedBy(i, FT_OPEN_BY_DESCRIPTION), listed[i].description) << "index " << i;
    }

    // Opening by serial number opens that device's port; COM12 does not exist.
    testing::internal::CaptureStderr();
    FT_HANDLE handle = 0;
    EXPECT_NE(FT_OpenEx(const_cast<char*>("B2"), FT_OPEN_BY_SERIAL_NUMBER, &handle), FT_OK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("COM12"), std::string::npos);
}

TEST(NoLibrary, APortListingThatFailsIsAnErrorNotAnEmptyList)
{
    _putenv_s("LUMIVANE_DEVICES", "");
    ListingWorks = false;
    DWORD n = 12345;
    EXPECT_NE(FT_ListDevices(&n, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    ListingWorks = true;
}

} // namespace
