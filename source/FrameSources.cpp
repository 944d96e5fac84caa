#include "source/FrameSources.h"

#include "source/UsbLineSource.h"

std::unique_ptr<FrameSource> MakeFrameSource(const std::string& device)
{
    return std::make_unique<UsbLineSource>(device);
}
