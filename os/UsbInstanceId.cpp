/*
 * Takes the vendor id and serial number out of a device instance id. The id is split at its
 * backslashes, then the part with the hardware ids is read in one of two ways, and without a valid
 * vendor id the result is a default UsbInstanceId.
 */
#include "os/UsbInstanceId.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // At the last part end is npos; the count is then huge and substr cuts it at the text's
        // end.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// "VID_0403" -> 0x0403; anything else -> -1.
int VendorIdOf(const std::string& part)
{
    const std::string upper = Upper(part);
    // The length is checked first, so the offsets of 4 stay inside.
    if (upper.size() != 8 || upper.compare(0, 4, "VID_") != 0 ||
        !std::all_of(upper.begin() + 4, upper.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return -1;
    return static_cast<int>(std::strtol(upper.c_str() + 4, nullptr, 16));
}

} // namespace

UsbInstanceId ParseUsbInstanceId(const std::string& instanceId)
{
    UsbInstanceId id;
    const std::vector<std::string> levels = Split(instanceId, '\\');
    if (levels.size() < 3)
        return id;
    if (levels[1].find('+') != std::string::npos) {
        const std::vector<std::string> hardware = Split(levels[1], '+');
        id.vendorId = VendorIdOf(hardware[0]);
        // The channel letter goes: A1B2C3D4A gives A1B2C3D4. A lone letter would leave no serial
        // number.
        if (hardware.size() >= 3 && hardware[2].size() > 1)
            id.serialNumber = hardware[2].substr(0, hardware[2].size() - 1);
    } else if (Upper(levels[0]) == "USB") {
        id.vendorId = VendorIdOf(Split(levels[1], '&')[0]);
        if (levels[2].find('&') == std::string::npos)
            id.serialNumber = levels[2];
    }
    return id.vendorId < 0 ? UsbInstanceId{} : id;
}
