/*
 * Prefers the bus-reported description and falls back to friendlyName when it is blank.
 */
#include "os/UsbProductName.h"

std::string UsbProductName(const std::string& busReportedDescription, const std::string& friendlyName)
{
    const bool blank = busReportedDescription.find_first_not_of(" \t") == std::string::npos;
    return blank ? friendlyName : busReportedDescription;
}
