/*
 * Turns the text that names a universe into a checked UniverseAddress, and that back into words
 * for people. Parsing runs from left to right: protocol, number, optional address, optional port.
 * Each helper takes its piece off the front of the text or is handed just that piece, so the order
 * of the steps matters. The first failure fills error and drops the half-filled result. The
 * address checks look at the characters alone and never ask the system.
 */
#include "net/UniverseAddress.h"

#include "net/ArtNetPacket.h"
#include "net/Decimal.h"
#include "net/SacnPacket.h"
#include "os/UdpAddress.h"

#include <string_view>

namespace net {

namespace {

const char* const Form = "sacn:U[@ADDR][:PORT] or artnet:N[@ADDR][:PORT]";

// The number of 16-bit groups `part` (colon-separated, the piece of an IPv6
// address on one side of "::") holds, or -1 when it is malformed. An IPv4
// address, which counts as two groups, may end it when `mayEndInIpv4`.
int Ipv6Groups(std::string_view part, bool mayEndInIpv4)
{
    // An empty side of "::" is valid and holds no groups: "::1" gives 0 before and 1 after.
    if (part.empty())
        return 0;
    int groups = 0;
    for (;;) {
        const auto colon = part.find(':');
        const std::string_view group = part.substr(0, colon);
        // Tested before the hex check, which would refuse the dots. Only the last piece can be
        // IPv4, and its 32 bits fill two 16-bit groups.
        if (colon == std::string_view::npos && mayEndInIpv4 && group.find('.') != std::string_view::npos)
            return IsIpv4Address(std::string(group)) ? groups + 2 : -1;
        // An empty group here means a stray single colon, as in "1:" or ":1"; the check above the
        // loop lets through only a part that is wholly empty.
        if (group.empty() || group.size() > 4 ||
            group.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
            return -1;
        ++groups;
        if (colon == std::string_view::npos)
            return groups;
        part.remove_prefix(colon + 1);
    }
}

// The port of ":PORT", or the default when `text` is empty.
std::optional<std::uint16_t> ParsePort(std::string_view text, std::uint16_t defaultPort, std::string& error)
{
    if (text.empty())
        return defaultPort;
    text.remove_prefix(1); // the ':' the universe or the address ended at
    const auto port = ParseDecimal(text, 5);
    if (!port || *port < 1 || *port > 65535) {
        error = "port must be 1-65535: " + std::string(text);
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*port);
}

// Takes the address off the front of `text` (what follows '@') into `named`
// and leaves the rest (":PORT" or nothing) in `text`.
bool TakeAddress(std::string_view& text, UniverseAddress& named, std::string& error)
{
    if (!text.empty() && text[0] == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos) {
            error = "IPv6 address without its closing bracket: " + std::string(text);
            return false;
        }
        // For "[::1]:5568", close is 4, so three characters are taken and ":5568" is left.
        named.address = std::string(text.substr(1, close - 1));
        named.ipv6 = true;
        text.remove_prefix(close + 1);
        if (!IsIpv6Address(named.address)) {
            error = "not an IPv6 address: " + named.address;
            return false;
        }
        if (!text.empty() && text[0] != ':') {
            error = "only :PORT may follow the address: " + std::string(text);
            return false;
        }
        return true;
    }
    const auto colon = text.find(':');
    // Two colons without brackets leave it unclear where the address ends and the port begins, so
    // the text is refused rather than guessed at.
    if (colon != std::string_view::npos && text.find(':', colon + 1) != std::string_view::npos) {
        error = "an IPv6 address goes in brackets, as [::1]: " + std::string(text);
        return false;
    }
    named.address = std::string(text.substr(0, colon));
    // substr throws when its start is past the end, so a missing colon needs its own case.
    text = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
    if (named.address.empty()) {
        error = "address missing after @";
        return false;
    }
    if (!IsIpv4Address(named.address)) {
        error = "not an IPv4 address: " + named.address;
        return false;
    }
    return true;
}

// Takes the universe (sACN) or Port-Address (Art-Net) `number` into `named`.
bool TakeUniverse(std::string_view number, UniverseAddress& named, std::string& error)
{
    // Just one of universe and portAddress is set; the other keeps its 0, so it cannot make two
    // equal names compare as different.
    if (named.protocol == UniverseAddress::Sacn) {
        const auto universe = ParseDecimal(number, 5);
        if (!universe || *universe < SacnMinUniverse || *universe > SacnMaxUniverse) {
            error = "sACN universe must be 1-63999: " + std::string(number);
            return false;
        }
        named.universe = static_cast<std::uint16_t>(*universe);
        return true;
    }
    const auto portAddress = ParsePortAddress(std::string(number));
    if (!portAddress) {
        error = "Art-Net Port-Address must be 0-32767 or net.subnet.universe (0-127.0-15.0-15): " + std::string(number);
        return false;
    }
    named.portAddress = *portAddress;
    return true;
}

} // namespace

bool IsIpv4Address(const std::string& text)
{
    std::string_view rest(text);
    for (int part = 0; part < 4; ++part) {
        const auto dot = rest.find('.');
        // A dot must follow each of the first three numbers but not the fourth: "1.2.3" fails at
        // part 2, "1.2.3.4.5" at part 3.
        if ((dot == std::string_view::npos) != (part == 3))
            return false;
        const std::string_view number = rest.substr(0, dot);
        const auto value = ParseDecimal(number, 3);
        if (!value || *value > 255 || (number.size() > 1 && number[0] == '0'))
            return false;
        rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    }
    return true;
}

bool IsIpv6Address(const std::string& text)
{
    const std::string_view all(text);
    const auto gap = all.find("::");
    if (gap == std::string_view::npos)
        return Ipv6Groups(all, true) == 8;
    // Searching from gap + 1 also catches ":::", where the second match overlaps the first.
    if (all.find("::", gap + 1) != std::string_view::npos)
        return false;
    const int before = Ipv6Groups(all.substr(0, gap), false);
    const int after = Ipv6Groups(all.substr(gap + 2), true);
    // "::" stands for at least one zero group, hence at most 7 written ones. Each side is tested
    // by itself because -1 + 8 would also give 7.
    return before >= 0 && after >= 0 && before + after <= 7;
}

std::optional<UniverseAddress> ParseUniverseAddress(const std::string& text, std::string& error)
{
    UniverseAddress named;
    const auto colon = text.find(':');
    const std::string_view protocol = std::string_view(text).substr(0, colon);
    if (colon == std::string::npos || (protocol != "sacn" && protocol != "artnet")) {
        error = std::string("network universe must be ") + Form + ": " + text;
        return std::nullopt;
    }
    named.protocol = protocol == "sacn" ? UniverseAddress::Sacn : UniverseAddress::ArtNet;
    std::string_view rest = std::string_view(text).substr(colon + 1);

    const auto at = rest.find('@');
    // With an '@' the number ends there, so the colons of an IPv6 address are not mistaken for the
    // port's: "7@[::1]:5568" splits into "7" and "@[::1]:5568".
    const auto numberEnd = at != std::string_view::npos ? at : rest.find(':');
    if (!TakeUniverse(rest.substr(0, numberEnd), named, error))
        return std::nullopt;
    rest = numberEnd == std::string_view::npos ? std::string_view() : rest.substr(numberEnd);
    if (at != std::string_view::npos) {
        rest.remove_prefix(1);
        if (!TakeAddress(rest, named, error))
            return std::nullopt;
    }
    const auto port = ParsePort(rest, named.protocol == UniverseAddress::Sacn ? SacnPort : ArtNetPort, error);
    if (!port)
        return std::nullopt;
    named.port = *port;
    return named;
}

std::string UniverseName(const UniverseAddress& named)
{
    if (named.protocol == UniverseAddress::Sacn)
        return "sACN universe " + std::to_string(named.universe);
    // The low four bits are the universe, the next four the subnet, the rest the net: 291 is 0x123
    // and reads 1.2.3.
    const std::uint16_t pa = named.portAddress;
    return "Art-Net " + std::to_string(pa >> 8) + "." + std::to_string((pa >> 4) & 0x0F) + "." +
        std::to_string(pa & 0x0F);
}

std::string DescribeUniverseAddress(const UniverseAddress& named)
{
    // Without a named address, ipv6 picks which any-address is shown. If Parse yields nothing, the
    // text as given is shown instead.
    const std::optional<UdpAddress> where = named.address.empty()
        ? std::optional<UdpAddress>(named.ipv6 ? UdpAddress::AnyV6(named.port) : UdpAddress::AnyV4(named.port))
        : UdpAddress::Parse(named.address, named.port);
    return UniverseName(named) + " on " + (where ? where->Text() : named.address);
}

} // namespace net
