// Cost of one request/reply exchange with the emulated interface beyond the
// 100 ms read timeout every exchange waits out: median and p99 over 50.
#include "device/D2XXUnit.h"
#include "vcl/Forms.h"
#include "windowprotocol/USBDMXPro.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform already set in the environment, while the 1 below
    // replaces whatever device list was there.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LUMIVANE_DEVICES", "virtual", 1);
    TApplication app(argc, argv);
    Application->Initialize();
    if (Open_USB_Device_By_Serial_Number("VIRT0001") != FT_OK)
        return 1;
    ResetDevice();
    // The 100 ms set here is the same figure subtracted from each sample below, so the two must
    // change together.
    SetDeviceTimeouts(100, 100);

    using Clock = std::chrono::steady_clock;
    std::vector<double> beyond;
    for (int i = 0; i < 50; ++i) {
        // Emptied first, so that a reply left from the previous exchange can't pass the size
        // check.
        LastReply.clear();
        const auto t0 = Clock::now();
        SendWidgetMessage(GetParametersRequest);
        const auto t1 = Clock::now();
        if (LastReply.size() != 10)
            return 2;
        // An exchange of 100.4 ms counts as 0.4 ms.
        beyond.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count() - 100.0);
    }
    std::sort(beyond.begin(), beyond.end());
    // With 50 sorted samples the median is index 25, the upper of the two middle ones, and p99 is
    // index 50 * 99 / 100 = 49, the same sample as the maximum.
    std::printf("exchange: get-parameters with the emulated interface, 50 exchanges\n");
    std::printf("  beyond the 100 ms read timeout: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                beyond[beyond.size() / 2], beyond[beyond.size() * 99 / 100], beyond.back());
    CloseDevice();
    return 0;
}
