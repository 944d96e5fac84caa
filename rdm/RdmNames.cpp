/*
 * Gives the names of the numbers in RDM messages from constant tables. Each public function picks
 * the table for its kind of number and leaves the search to Find, which returns an empty string
 * for a number without a row, so a caller has to be ready to show the number itself. Only PidName
 * does more: it answers for the manufacturers' range before it turns to its table.
 */
#include "rdm/RdmNames.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace rdm {

namespace {

// The name points to a string literal, so a row owns nothing and the tables can be constexpr.
struct Named {
    std::uint16_t number;
    const char* name;
};

// Rows are found by comparing numbers from the top, not by position, so gaps do no harm and a new
// row may go anywhere. If a number stood here twice, the first row would win.
constexpr Named PidNames[] = {
    {0x0001, "DISC_UNIQUE_BRANCH"},
    {0x0002, "DISC_MUTE"},
    {0x0003, "DISC_UN_MUTE"},
    {0x0010, "PROXIED_DEVICES"},
    {0x0011, "PROXIED_DEVICE_COUNT"},
    {0x0015, "COMMS_STATUS"},
    {0x0020, "QUEUED_MESSAGE"},
    {0x0030, "STATUS_MESSAGES"},
    {0x0031, "STATUS_ID_DESCRIPTION"},
    {0x0032, "CLEAR_STATUS_ID"},
    {0x0033, "SUB_DEVICE_STATUS_REPORT_THRESHOLD"},
    {0x0050, "SUPPORTED_PARAMETERS"},
    {0x0051, "PARAMETER_DESCRIPTION"},
    {0x0060, "DEVICE_INFO"},
    {0x0070, "PRODUCT_DETAIL_ID_LIST"},
    {0x0080, "DEVICE_MODEL_DESCRIPTION"},
    {0x0081, "MANUFACTURER_LABEL"},
    {0x0082, "DEVICE_LABEL"},
    {0x0090, "FACTORY_DEFAULTS"},
    {0x00A0, "LANGUAGE_CAPABILITIES"},
    {0x00B0, "LANGUAGE"},
    {0x00C0, "SOFTWARE_VERSION_LABEL"},
    {0x00C1, "BOOT_SOFTWARE_VERSION_ID"},
    {0x00C2, "BOOT_SOFTWARE_VERSION_LABEL"},
    {0x00E0, "DMX_PERSONALITY"},
    {0x00E1, "DMX_PERSONALITY_DESCRIPTION"},
    {0x00F0, "DMX_START_ADDRESS"},
    {0x0120, "SLOT_INFO"},
    {0x0121, "SLOT_DESCRIPTION"},
    {0x0122, "DEFAULT_SLOT_VALUE"},
    {0x0200, "SENSOR_DEFINITION"},
    {0x0201, "SENSOR_VALUE"},
    {0x0202, "RECORD_SENSORS"},
    {0x0400, "DEVICE_HOURS"},
    {0x0401, "LAMP_HOURS"},
    {0x0402, "LAMP_STRIKES"},
    {0x0403, "LAMP_STATE"},
    {0x0404, "LAMP_ON_MODE"},
    {0x0405, "DEVICE_POWER_CYCLES"},
    {0x0500, "DISPLAY_INVERT"},
    {0x0501, "DISPLAY_LEVEL"},
    {0x0600, "PAN_INVERT"},
    {0x0601, "TILT_INVERT"},
    {0x0602, "PAN_TILT_SWAP"},
    {0x0603, "REAL_TIME_CLOCK"},
    {0x1000, "IDENTIFY_DEVICE"},
    {0x1001, "RESET_DEVICE"},
    {0x1010, "POWER_STATE"},
    {0x1020, "PERFORM_SELFTEST"},
    {0x1021, "SELF_TEST_DESCRIPTION"},
    {0x1030, "CAPTURE_PRESET"},
    {0x1031, "PRESET_PLAYBACK"},
};

constexpr Named CommandClassNames[] = {
    {DiscoveryCommand, "DISCOVERY_COMMAND"},
    {DiscoveryCommandResponse, "DISCOVERY_COMMAND_RESPONSE"},
    {GetCommand, "GET_COMMAND"},
    {GetCommandResponse, "GET_COMMAND_RESPONSE"},
    {SetCommand, "SET_COMMAND"},
    {SetCommandResponse, "SET_COMMAND_RESPONSE"},
};

constexpr Named ResponseTypeNames[] = {
    {Ack, "ACK"}, {AckTimer, "ACK_TIMER"}, {NackReason, "NACK_REASON"}, {AckOverflow, "ACK_OVERFLOW"}};

constexpr Named NackReasonNames[] = {
    {0x0000, "NR_UNKNOWN_PID"},
    {0x0001, "NR_FORMAT_ERROR"},
    {0x0002, "NR_HARDWARE_FAULT"},
    {0x0003, "NR_PROXY_REJECT"},
    {0x0004, "NR_WRITE_PROTECT"},
    {0x0005, "NR_UNSUPPORTED_COMMAND_CLASS"},
    {0x0006, "NR_DATA_OUT_OF_RANGE"},
    {0x0007, "NR_BUFFER_FULL"},
    {0x0008, "NR_PACKET_SIZE_UNSUPPORTED"},
    {0x0009, "NR_SUB_DEVICE_OUT_OF_RANGE"},
    {0x000A, "NR_PROXY_BUFFER_FULL"},
};

// Taking the table as a reference to an array keeps its size N, which std::end needs; as a plain
// pointer it would be lost. The result is a string of its own, empty when no row matches.
template <std::size_t N>
std::string Find(const Named (&table)[N], std::uint16_t number)
{
    const auto found =
        std::find_if(std::begin(table), std::end(table), [&](const Named& n) { return n.number == number; });
    return found == std::end(table) ? std::string() : std::string(found->name);
}

} // namespace

// The 8-bit class widens to the 16-bit number of the rows with its value unchanged.
std::string CommandClassName(std::uint8_t commandClass)
{
    return Find(CommandClassNames, commandClass);
}

std::string ResponseTypeName(std::uint8_t responseType)
{
    return Find(ResponseTypeNames, responseType);
}

// 0x0006 gives "NR_DATA_OUT_OF_RANGE"; 0x000B, one past the last row, gives an empty string.
std::string NackReasonName(std::uint16_t reason)
{
    return Find(NackReasonNames, reason);
}

std::string PidName(std::uint16_t pid)
{
    // Both ends belong to the range: 0x8000 gives "manufacturer 0x8000", while 0x7FFF and 0xFFE0
    // go to the table, have no row there and come back empty.
    if (pid >= 0x8000 && pid <= 0xFFDF) {
        char text[24];
        // The word and its space take 13 characters, 0x and four digits 6 more; with the
        // terminator that is 20 of the 24 bytes.
        std::snprintf(text, sizeof text, "manufacturer 0x%04X", pid);
        return text;
    }
    return Find(PidNames, pid);
}

} // namespace rdm
