// Where a network universe is read from (-d) or sent to (--forward):
// "sacn:U[@ADDR][:PORT]" or "artnet:N[@ADDR][:PORT]". The address is kept as
// the text given, checked for its form only: no name is looked up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace net {

struct NetSpec {
    enum Protocol { Sacn, ArtNet };
    Protocol protocol = Sacn;
    std::uint16_t universe = 0; // sACN: 1-63999
    std::uint16_t portAddress = 0; // Art-Net: 0-32767
    std::string address; // IPv4 dotted or IPv6 (without its brackets); empty when not given
    bool ipv6 = false;
    std::uint16_t port = 0; // 5568 or 6454 when not given
    bool operator==(const NetSpec&) const = default;
};

// The spec `text` names, or none with `error` saying what is wrong with it.
std::optional<NetSpec> ParseNetSpec(const std::string& text, std::string& error);

// Whether `text` is an IPv4 address in dotted decimal (four numbers 0-255
// without leading zeros), or an IPv6 address in its text form (no zone).
bool IsIpv4Address(const std::string& text);
bool IsIpv6Address(const std::string& text);

} // namespace net
