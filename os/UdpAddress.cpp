/*
 * Turns numeric text into address bytes and bytes back into text, without any system call. Parse
 * strips brackets, takes text without a colon as IPv4, and otherwise splits off the zone before
 * reading the groups; anything malformed gives an empty result rather than a partial address. Both
 * directions work on the same network-order byte array, whose unused bytes stay zero, so addresses
 * can be compared and classified byte by byte.
 */
#include "os/UdpAddress.h"

#include "text/HexDigit.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Empty parts are kept, so "1..2" gives "1", "" and "2", and the callers can refuse the empty one.
// Even an empty text gives one part. The parts are views into `text` and hold no copy.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// A decimal number of at most `maxDigits` digits without a leading zero.
std::optional<std::uint32_t> ParseDecimal(std::string_view text, std::size_t maxDigits)
{
    // "0" passes, "01" does not. The callers allow 3 or 9 digits; 999999999 still fits 32 bits, so
    // the sum below cannot overflow.
    if (text.empty() || text.size() > maxDigits || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

// Four decimal bytes "a.b.c.d".
std::optional<std::array<std::uint8_t, 4>> ParseDotted(std::string_view text)
{
    const auto parts = Split(text, '.');
    if (parts.size() != 4)
        return std::nullopt;
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto value = ParseDecimal(parts[i], 3);
        if (!value || *value > 255)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(*value);
    }
    return bytes;
}

// Colon-separated groups of 1-4 hex digits, the last two possibly written as
// a dotted IPv4 address; appended to `bytes`.
bool ParseGroups(std::string_view text, std::vector<std::uint8_t>& bytes)
{
    // One side of "::" may be empty, as the head of "::1" is; it adds no bytes. A wholly empty
    // address is refused later by ParseV6's 16-byte check.
    if (text.empty())
        return true;
    const auto parts = Split(text, ':');
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        // Only the last part may be dotted. It adds 4 bytes, the room of two groups, so the size
        // checks in ParseV6 hold for it too.
        if (i + 1 == parts.size() && part.find('.') != std::string_view::npos) {
            const auto v4 = ParseDotted(part);
            if (!v4)
                return false;
            bytes.insert(bytes.end(), v4->begin(), v4->end());
            return true;
        }
        // An empty part here comes from a single colon at an end, as in ":1", or next to the gap.
        if (part.empty() || part.size() > 4)
            return false;
        unsigned value = 0;
        for (char c : part) {
            const int digit = HexDigitValue(c);
            if (digit < 0)
                return false;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        // High byte first, for network order: "1ab" becomes 0x01, 0xAB.
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    }
    return true;
}

std::optional<std::array<std::uint8_t, 16>> ParseV6(std::string_view text)
{
    const std::size_t gap = text.find("::");
    std::vector<std::uint8_t> head, tail;
    if (gap == std::string_view::npos) {
        if (!ParseGroups(text, head) || head.size() != 16)
            return std::nullopt;
    } else {
        // The search starts one character after the gap, not two, so ":::" is refused as well as a
        // second "::" further on.
        if (text.find("::", gap + 1) != std::string_view::npos)
            return std::nullopt;
        if (!ParseGroups(text.substr(0, gap), head) || !ParseGroups(text.substr(gap + 2), tail))
            return std::nullopt;
        // "::" stands for at least one group of zeros.
        if (head.size() + tail.size() > 14)
            return std::nullopt;
    }
    std::array<std::uint8_t, 16> bytes{};
    std::copy(head.begin(), head.end(), bytes.begin());
    // The tail is set against the end and the zeros between stay: "fe80::1" has a head of 2 bytes
    // at 0 and a tail of 2 bytes at 14, with 12 zero bytes between.
    std::copy(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size()));
    return bytes;
}

std::string DottedText(const std::uint8_t* b)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

std::string V6Text(const std::array<std::uint8_t, 16>& b)
{
    // An IPv4-mapped address keeps its last 4 bytes dotted, a form that ParseGroups reads back.
    const bool v4Mapped =
        std::all_of(b.begin(), b.begin() + 10, [](std::uint8_t x) { return x == 0; }) && b[10] == 0xFF && b[11] == 0xFF;
    if (v4Mapped)
        return "::ffff:" + DottedText(b.data() + 12);
    unsigned groups[8];
    for (int i = 0; i < 8; ++i)
        groups[i] = static_cast<unsigned>(b[2 * i] << 8 | b[2 * i + 1]);
    // The first longest run of two or more zero groups becomes "::".
    int runStart = -1, runLength = 0;
    for (int i = 0; i < 8;) {
        int j = i;
        while (j < 8 && groups[j] == 0)
            ++j;
        // Strictly longer, so of two equal runs the first one wins. A lone zero group is never
        // shortened and is written as "0".
        if (j - i > runLength && j - i >= 2) {
            runStart = i;
            runLength = j - i;
        }
        i = j == i ? i + 1 : j;
    }
    std::string text;
    for (int i = 0; i < 8; ++i) {
        if (i == runStart) {
            text += "::";
            // The loop's own ++i takes the last step. For 2001:db8:0:0:0:0:0:1 the run starts at 2
            // with length 5: i becomes 6 here, then 7, the group "1".
            i += runLength - 1;
            continue;
        }
        // No colon at the start or right after "::", which already ends in one.
        if (!text.empty() && text.back() != ':')
            text += ':';
        char group[5];
        std::snprintf(group, sizeof group, "%x", groups[i]);
        text += group;
    }
    return text;
}

} // namespace

UdpAddress UdpAddress::AnyV4(std::uint16_t port)
{
    UdpAddress address;
    address.port = port;
    return address;
}

UdpAddress UdpAddress::AnyV6(std::uint16_t port)
{
    UdpAddress address;
    address.family = UdpFamily::V6;
    address.port = port;
    return address;
}

UdpAddress UdpAddress::Loopback(UdpFamily family, std::uint16_t port)
{
    UdpAddress address = family == UdpFamily::V4 ? V4(127, 0, 0, 1, port) : AnyV6(port);
    // AnyV6 left all bytes zero, so setting the last one gives ::1.
    if (family == UdpFamily::V6)
        address.bytes[15] = 1;
    return address;
}

UdpAddress UdpAddress::V4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint16_t port)
{
    UdpAddress address;
    address.bytes[0] = a;
    address.bytes[1] = b;
    address.bytes[2] = c;
    address.bytes[3] = d;
    address.port = port;
    return address;
}

std::optional<UdpAddress> UdpAddress::Parse(std::string_view host, std::uint16_t port)
{
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        if (host.find(':') == std::string_view::npos)
            return std::nullopt; // brackets hold IPv6 only
    }
    if (host.find(':') == std::string_view::npos) {
        const auto v4 = ParseDotted(host);
        if (!v4)
            return std::nullopt;
        return V4((*v4)[0], (*v4)[1], (*v4)[2], (*v4)[3], port);
    }
    UdpAddress address = AnyV6(port);
    const std::size_t percent = host.find('%');
    if (percent != std::string_view::npos) {
        // The zone is a decimal interface index; a name such as "%eth0" is refused. It is cut off
        // before ParseV6, which knows no '%'.
        const auto zone = ParseDecimal(host.substr(percent + 1), 9);
        if (!zone)
            return std::nullopt;
        address.scopeId = *zone;
        host = host.substr(0, percent);
    }
    const auto v6 = ParseV6(host);
    if (!v6)
        return std::nullopt;
    address.bytes = *v6;
    return address;
}

std::string UdpAddress::HostText() const
{
    if (family == UdpFamily::V4)
        return DottedText(bytes.data());
    std::string text = V6Text(bytes);
    // Zero means no zone, so "fe80::1%0" is written back as "fe80::1".
    if (scopeId != 0)
        text += '%' + std::to_string(scopeId);
    return text;
}

std::string UdpAddress::Text() const
{
    const std::string port = ':' + std::to_string(this->port);
    // IPv6 needs the brackets, or the port would read as one more group.
    return family == UdpFamily::V4 ? HostText() + port : '[' + HostText() + ']' + port;
}

bool UdpAddress::IsAny() const
{
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

bool UdpAddress::IsLoopback() const
{
    return family == UdpFamily::V4 ? bytes[0] == 127 : bytes == Loopback(UdpFamily::V6).bytes;
}

bool UdpAddress::IsMulticast() const
{
    // The upper four bits cover 224 to 239 for IPv4: 239 & 0xF0 is 0xE0, while 240 gives 0xF0.
    // IPv6 groups start with 0xFF.
    return family == UdpFamily::V4 ? (bytes[0] & 0xF0) == 0xE0 : bytes[0] == 0xFF;
}
