// Which interface lumivane-dump's --device opens: a port by its path (on
// Windows also by its device name, COM7) or a listed interface by its serial
// number.
#include "device/LineInterface.h"

#include "ftd2xx/BackendSelect.h"
#include "os/Environment.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>

namespace {

using testing::StartsWith;

// Listed before each case: the one emulated interface VIRT0001. A name taken
// for a port lists that port alone in its place; no such port can be opened.
TEST(LineInterface, PortNamesOpenThePortOtherNamesAreSerialNumbers)
{
    struct Case {
        const char* device;
        const char* error; // the start of it
    };
    const Case cases[] = {
#ifdef _WIN32
        {"COM7", "cannot open the DMX interface COM7"},
        {"com12", "cannot open the DMX interface com12"},
        {"COM255", "cannot open the DMX interface COM255"},
        {"\\\\.\\COM7", "cannot open the DMX interface \\\\.\\COM7"},
        {"COM0", "no DMX interface COM0"},
        {"COM07", "no DMX interface COM07"},
        {"COM7A", "no DMX interface COM7A"},
        {"COM", "no DMX interface COM"},
        {"XCOM7", "no DMX interface XCOM7"},
#else
        {"/dev/no-such-port", "cannot open the DMX interface"},
        {"COM7", "no DMX interface COM7"},
#endif
        {"NOSUCH", "no DMX interface NOSUCH"},
    };
    for (const Case& c : cases) {
        SetEnvironmentValue("LUMIVANE_DEVICES", "virtual");
        FtResetBackendForTests();
        LineInterface interface;
        std::string error;
        EXPECT_FALSE(OpenLineInterface(c.device, interface, error)) << c.device;
        EXPECT_THAT(error, StartsWith(c.error)) << c.device;
        CloseLineInterface(interface);
    }
    // The listed interface itself opens by its serial number.
    SetEnvironmentValue("LUMIVANE_DEVICES", "virtual");
    FtResetBackendForTests();
    LineInterface interface;
    std::string error;
    EXPECT_TRUE(OpenLineInterface("VIRT0001", interface, error)) << error;
    EXPECT_THAT(interface.name, StartsWith("VIRT0001"));
    CloseLineInterface(interface);
    FtResetBackendForTests();
}

} // namespace
