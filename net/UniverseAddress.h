// Where a network universe is read from (-d) or sent to (--forward):
// "sacn:U[@ADDR][:PORT]" or "artnet:N[@ADDR][:PORT]". The address is kept as
// the text given, checked for its form only: no name is looked up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace net {

struct UniverseAddress {
    enum Protocol { Sacn, ArtNet };
    Protocol protocol = Sacn;
    std::uint16_t universe = 0; // sACN: 1-63999
    std::uint16_t portAddress = 0; // Art-Net: 0-32767
    std::string address; // IPv4 dotted or IPv6 (without its brackets); empty when not given
    bool ipv6 = false;
    std::uint16_t port = 0; // 5568 or 6454 when not given
    bool operator==(const UniverseAddress&) const = default;
};

// The universe and address `text` names, or none with `error` saying what is
// wrong with it.
std::optional<UniverseAddress> ParseUniverseAddress(const std::string& text, std::string& error);

// The universe as people read it: "sACN universe 7", "Art-Net 0.0.1".
std::string UniverseName(const UniverseAddress& named);
// What a receiver of `named` is shown as before it listens: "sACN universe 7
// on 127.0.0.1:5568" (the any-address when none was named).
std::string DescribeUniverseAddress(const UniverseAddress& named);

// Whether `text` is an IPv4 address in dotted decimal (four numbers 0-255
// without leading zeros), or an IPv6 address in its text form (no zone).
bool IsIpv4Address(const std::string& text);
bool IsIpv6Address(const std::string& text);

} // namespace net
