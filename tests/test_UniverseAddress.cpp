// The texts that name a network universe for -d and --forward.
#include "net/UniverseAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using net::UniverseAddress;

// Builds the value expected for an sACN name. The Art-Net number stays 0, and the defaults are
// what a name without an address or port must parse to: an empty address, IPv4 and port 5568.
UniverseAddress Sacn(std::uint16_t universe, std::string address = "", bool ipv6 = false, std::uint16_t port = 5568)
{
    return {UniverseAddress::Sacn, universe, 0, std::move(address), ipv6, port};
}

// The Art-Net counterpart: here the sACN universe stays 0 and the default port is 6454.
UniverseAddress ArtNet(std::uint16_t portAddress, std::string address = "", bool ipv6 = false,
                       std::uint16_t port = 6454)
{
    return {UniverseAddress::ArtNet, 0, portAddress, std::move(address), ipv6, port};
}

TEST(UniverseAddress, ParsesGoodNames)
{
    // A dotted Art-Net name is net * 256 + subnet * 16 + universe: 0.1.2 gives 16 + 2 = 18, which
    // is 0x12, and 127.15.15 gives 32512 + 240 + 15 = 32767, the highest number allowed. IPv6
    // addresses are kept without their brackets, and the ipv6 flag records the family.
    const struct {
        const char* text;
        UniverseAddress named;
    } cases[] = {
        {"sacn:7", Sacn(7)},
        {"sacn:1", Sacn(1)},
        {"sacn:63999", Sacn(63999)},
        {"sacn:7:6000", Sacn(7, "", false, 6000)},
        {"sacn:7@127.0.0.1", Sacn(7, "127.0.0.1")},
        {"sacn:7@127.0.0.1:6000", Sacn(7, "127.0.0.1", false, 6000)},
        {"sacn:7@[::1]", Sacn(7, "::1", true)},
        {"sacn:7@[::1]:65535", Sacn(7, "::1", true, 65535)},
        {"sacn:7@[fe80::1:2]", Sacn(7, "fe80::1:2", true)},
        {"sacn:7@[::ffff:192.168.0.1]", Sacn(7, "::ffff:192.168.0.1", true)},
        {"sacn:7@[1:2:3:4:5:6:7:8]", Sacn(7, "1:2:3:4:5:6:7:8", true)},
        {"sacn:7@255.255.255.255:1", Sacn(7, "255.255.255.255", false, 1)},
        {"artnet:0", ArtNet(0)},
        {"artnet:32767", ArtNet(32767)},
        {"artnet:0.1.2", ArtNet(0x12)},
        {"artnet:127.15.15@10.0.0.2:6455", ArtNet(32767, "10.0.0.2", false, 6455)},
        {"artnet:3@[::]", ArtNet(3, "::", true)},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto named = net::ParseUniverseAddress(c.text, error);
        // The error text is printed if a good name is refused; on success its content is not
        // checked.
        ASSERT_TRUE(named) << c.text << ": " << error;
        EXPECT_EQ(*named, c.named) << c.text;
    }
}

TEST(UniverseAddress, SaysWhatIsWrongWithABadName)
{
    // The message ends with the part at fault, not the whole name, except where the scheme itself
    // is unknown. The scheme is case-sensitive. Without an @, everything after the second colon is
    // taken as the port, so sacn:7:80:81 complains of "80:81". In 1:2:3:4::5:6:7:8 eight groups
    // are already there, which leaves none for the "::" to stand for.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"dmx:1", "network universe must be sacn:U[@ADDR][:PORT] or artnet:N[@ADDR][:PORT]: dmx:1"},
        {"sacn", "network universe must be sacn:U[@ADDR][:PORT] or artnet:N[@ADDR][:PORT]: sacn"},
        {"SACN:7", "network universe must be sacn:U[@ADDR][:PORT] or artnet:N[@ADDR][:PORT]: SACN:7"},
        {"sacn:", "sACN universe must be 1-63999: "},
        {"sacn:0", "sACN universe must be 1-63999: 0"},
        {"sacn:64000", "sACN universe must be 1-63999: 64000"},
        {"sacn:-7", "sACN universe must be 1-63999: -7"},
        {"sacn:7x", "sACN universe must be 1-63999: 7x"},
        {"sacn:0.0.7", "sACN universe must be 1-63999: 0.0.7"},
        {"artnet:32768", "Art-Net Port-Address must be 0-32767 or net.subnet.universe (0-127.0-15.0-15): 32768"},
        {"artnet:0.16.0", "Art-Net Port-Address must be 0-32767 or net.subnet.universe (0-127.0-15.0-15): 0.16.0"},
        {"sacn:7:0", "port must be 1-65535: 0"},
        {"sacn:7:65536", "port must be 1-65535: 65536"},
        {"sacn:7:", "port must be 1-65535: "},
        {"sacn:7:80:81", "port must be 1-65535: 80:81"},
        {"sacn:7@", "address missing after @"},
        {"sacn:7@:6000", "address missing after @"},
        {"sacn:7@1.2.3", "not an IPv4 address: 1.2.3"},
        {"sacn:7@1.2.3.4.5", "not an IPv4 address: 1.2.3.4.5"},
        {"sacn:7@1.2.3.256", "not an IPv4 address: 1.2.3.256"},
        {"sacn:7@01.2.3.4", "not an IPv4 address: 01.2.3.4"},
        {"sacn:7@localhost", "not an IPv4 address: localhost"},
        {"sacn:7@::1", "an IPv6 address goes in brackets, as [::1]: ::1"},
        {"sacn:7@[::1", "IPv6 address without its closing bracket: [::1"},
        {"sacn:7@[]", "not an IPv6 address: "},
        {"sacn:7@[1::2::3]", "not an IPv6 address: 1::2::3"},
        {"sacn:7@[:::1]", "not an IPv6 address: :::1"},
        {"sacn:7@[12345::1]", "not an IPv6 address: 12345::1"},
        {"sacn:7@[1:2:3:4:5:6:7]", "not an IPv6 address: 1:2:3:4:5:6:7"},
        {"sacn:7@[1:2:3:4:5:6:7:8:9]", "not an IPv6 address: 1:2:3:4:5:6:7:8:9"},
        {"sacn:7@[1:2:3:4::5:6:7:8]", "not an IPv6 address: 1:2:3:4::5:6:7:8"},
        {"sacn:7@[::1.2.3.4:5]", "not an IPv6 address: ::1.2.3.4:5"},
        {"sacn:7@[fe80::1%eth0]", "not an IPv6 address: fe80::1%eth0"},
        {"sacn:7@[127.0.0.1]", "not an IPv6 address: 127.0.0.1"},
        {"sacn:7@[::1]6000", "only :PORT may follow the address: 6000"},
    };
    for (const auto& c : cases) {
        // A fresh string for each row, so that a message left from the row before cannot pass for
        // this one's.
        std::string error;
        EXPECT_FALSE(net::ParseUniverseAddress(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(UniverseAddress, DescribesTheUniverseAndWhereItIsHeard)
{
    const struct {
        UniverseAddress named;
        const char* description;
    } cases[] = {
        {Sacn(7, "127.0.0.1", false, 6000), "sACN universe 7 on 127.0.0.1:6000"},
        {Sacn(63999), "sACN universe 63999 on 0.0.0.0:5568"},
        {Sacn(1, "::1", true), "sACN universe 1 on [::1]:5568"},
        {ArtNet(1, "10.0.0.2"), "Art-Net 0.0.1 on 10.0.0.2:6454"},
        {ArtNet(32767, "", true), "Art-Net 127.15.15 on [::]:6454"},
        {ArtNet(0x12), "Art-Net 0.1.2 on 0.0.0.0:6454"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(net::DescribeUniverseAddress(c.named), c.description);
}

} // namespace
