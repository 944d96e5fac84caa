// Without ftd2xx.dll the FT_* calls list the COM ports of the vendor's USB
// devices, exactly those the system's port listing gives.
#include "ftd2xx/ftd2xx.h"

#include "os/SerialPortList.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(NoLibrary, TheVendorsUsbSerialPortsAreListedInstead)
{
    _putenv_s("LUMIVANE_DEVICES", "");
    std::vector<SerialPortInfo> ports;
    ASSERT_TRUE(ListUsbSerialPorts(0x0403, ports));
    DWORD n = 12345;
    ASSERT_EQ(FT_ListDevices(&n, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    EXPECT_EQ(n, ports.size());
    for (DWORD i = 0; i < n; ++i) {
        char serial[FT_SERIAL_NUMBER_SIZE + 1] = {};
        ASSERT_EQ(FT_ListDevices(reinterpret_cast<void*>(static_cast<std::uintptr_t>(i)), serial,
                                 DWORD{FT_LIST_BY_INDEX} | FT_OPEN_BY_SERIAL_NUMBER),
                  FT_OK);
        EXPECT_NE(std::string(serial).rfind("DBL", 0), 0u) << "the test double's device " << serial;
    }
}

} // namespace
