/*
 * Sorts a device name by its prefix alone, so a malformed network name fails only in Start.
 */
#include "source/FrameSources.h"

#include "source/NetworkSource.h"
#include "source/UsbLineSource.h"

std::unique_ptr<FrameSource> MakeFrameSource(const std::string& device)
{
    if (IsNetworkName(device))
        return std::make_unique<NetworkSource>(device);
    return std::make_unique<UsbLineSource>(device);
}
