// UDP addresses as text, and the socket on loopback only (127.0.0.1, ::1):
// round trips, shared ports, the receive's timeout and truncation, errors.
#include "os/HostName.h"
#include "os/UdpPortUsers.h"
#include "os/UdpSocket.h"
#include "support/UdpPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A row with a host goes through two parses: the text, then the HostText() it gave, which must
// yield an equal address. A row with a null host must give an empty result from Parse.
struct TextCase {
    const char* text;
    const char* host; // HostText() of the parsed address; null: refused
};

const TextCase TextCases[] = {
    {"127.0.0.1", "127.0.0.1"},
    {"0.0.0.0", "0.0.0.0"},
    {"255.255.255.255", "255.255.255.255"},
    {"239.255.0.7", "239.255.0.7"},
    {"::1", "::1"},
    {"[::1]", "::1"},
    {"::", "::"},
    {"2001:DB8:0:0:0:0:0:1", "2001:db8::1"},
    {"2001:0db8:0000:0001:0000:0000:0000:0001", "2001:db8:0:1::1"},
    {"1:0:0:2:0:0:0:3", "1:0:0:2::3"}, // the longest run of zeros
    {"1:0:0:2:3:0:0:4", "1::2:3:0:0:4"}, // the first of equal runs
    {"1:2:3:4:5:6:7::", "1:2:3:4:5:6:7:0"}, // one zero group stays
    {"::2:3:4:5:6:7:8", "0:2:3:4:5:6:7:8"},
    {"1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8"},
    {"ff15::7", "ff15::7"},
    {"::ffff:192.168.1.2", "::ffff:192.168.1.2"},
    {"64:ff9b::192.0.2.33", "64:ff9b::c000:221"},
    {"fe80::1%3", "fe80::1%3"},
    {"[fe80::1%3]", "fe80::1%3"},
    // Refused: names, ports, short, long or out-of-range forms.
    {"", nullptr},
    {"localhost", nullptr},
    {"1.2.3", nullptr},
    {"1.2.3.4.5", nullptr},
    {"1.2.3.256", nullptr},
    {"01.2.3.4", nullptr}, // octal to some readers
    {"1.2.3.-1", nullptr},
    {"1.2..4", nullptr},
    {"1.2.3.4:5568", nullptr},
    {" 1.2.3.4", nullptr},
    {"[1.2.3.4]", nullptr},
    {"[::1", nullptr},
    {"::1]", nullptr},
    {"1:2:3:4:5:6:7", nullptr},
    {"1:2:3:4:5:6:7:8:9", nullptr},
    {"1:2:3:4:5:6:7::8", nullptr}, // "::" must stand for a group
    {"1::2::3", nullptr},
    {":::", nullptr},
    {":1::2", nullptr},
    {"12345::", nullptr},
    {"::g", nullptr},
    {"::1.2.3", nullptr},
    {"fe80::1%", nullptr},
    {"fe80::1%eth0", nullptr},
    {"1.2.3.4%1", nullptr},
};

TEST(UdpAddress, ReadsNumericAddressesAndWritesThemShortest)
{
    for (const TextCase& c : TextCases) {
        const auto address = UdpAddress::Parse(c.text, 5568);
        if (!c.host) {
            // The message dereferences the address, which is sound because gtest evaluates it on
            // failure alone, and a failure here means that the address holds a value.
            EXPECT_FALSE(address) << c.text << " read as " << address->HostText();
            continue;
        }
        // An assertion rather than an expectation, since the lines below dereference the result. A
        // failure ends the test, so later rows are then not run.
        ASSERT_TRUE(address) << c.text;
        EXPECT_EQ(address->HostText(), c.host) << c.text;
        // None of the accepted texts carries a port, so the 5568 comes from Parse's second
        // argument.
        EXPECT_EQ(address->port, 5568) << c.text;
        // What is written reads back as the same address.
        EXPECT_EQ(UdpAddress::Parse(address->HostText(), 5568), address) << c.text;
    }
}

TEST(UdpAddress, TextWithPortBracketsIpv6)
{
    EXPECT_EQ(UdpAddress::V4(127, 0, 0, 1, 5568).Text(), "127.0.0.1:5568");
    EXPECT_EQ(UdpAddress::Parse("::1", 6454)->Text(), "[::1]:6454");
    // AnyV6() is called without a port, which reads as 0, and Text() writes that 0 instead of
    // leaving the port out.
    EXPECT_EQ(UdpAddress::AnyV6().Text(), "[::]:0");
    // The family follows from the form of the text alone; the caller does not say which one it
    // expects.
    EXPECT_EQ(UdpAddress::Parse("::1")->family, UdpFamily::V6);
    EXPECT_EQ(UdpAddress::Parse("10.0.0.1")->family, UdpFamily::V4);
}

TEST(UdpAddress, KnowsAnyAndMulticast)
{
    struct {
        const char* text;
        bool any, multicast;
    } const cases[] = {
        {"0.0.0.0", true, false},          {"::", true, false},
        {"239.255.0.7", false, true},      {"224.0.0.1", false, true},
        {"223.255.255.255", false, false}, {"240.0.0.1", false, false},
        {"ff02::1", false, true},          {"fe80::1", false, false},
        {"127.0.0.1", false, false},
    };
    for (const auto& c : cases) {
        const auto address = UdpAddress::Parse(c.text);
        ASSERT_TRUE(address) << c.text;
        EXPECT_EQ(address->IsAny(), c.any) << c.text;
        EXPECT_EQ(address->IsMulticast(), c.multicast) << c.text;
    }
}

// Counts 1, 2, 3 and so on in eight bits, so the byte after 255 is 0 and the 638 bytes sent below
// end with 126 (638 - 2 * 256). The start value must stay a uint8_t, because iota counts in the
// type of that value. A count of 0 gives an empty vector.
std::vector<std::uint8_t> Bytes(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

// The loopback addresses of both families, as the tests' parameter.
class UdpLoopback : public ::testing::TestWithParam<const char*> {
protected:
    // Port 0 lets the system pick a free port, so the tests need no fixed one. The port really
    // bound must then be read from LocalAddress() after Open().
    UdpAddress Loopback(std::uint16_t port = 0) const { return *UdpAddress::Parse(GetParam(), port); }
};

INSTANTIATE_TEST_SUITE_P(BothFamilies, UdpLoopback, ::testing::Values("127.0.0.1", "::1"),
                         [](const auto& info) { return std::string(info.param[0] == ':' ? "Ipv6" : "Ipv4"); });

TEST_P(UdpLoopback, SendsAndReceivesOnAPortThePickedPort)
{
    UdpSocket receiver;
    ASSERT_TRUE(receiver.Open(Loopback())) << receiver.Error();
    // LocalAddress() must give the port that the system picked, not the 0 that was asked for; the
    // sends below use it as their destination.
    ASSERT_NE(receiver.LocalAddress().port, 0);
    EXPECT_EQ(receiver.LocalAddress().HostText(), Loopback().HostText());
    UdpSocket sender;
    ASSERT_TRUE(sender.Open(Loopback())) << sender.Error();

    const auto sent = Bytes(638);
    ASSERT_TRUE(sender.SendTo(sent, receiver.LocalAddress())) << sender.Error();
    std::vector<std::uint8_t> buffer(2048);
    // The buffer is larger than the 638 bytes sent, so the status must be Datagram and not
    // Truncated.
    const UdpReceived got = receiver.Receive(buffer, 5s);
    ASSERT_EQ(got.status, UdpReceiveStatus::Datagram) << receiver.Error();
    // Receive() leaves the vector's size alone, so the comparison takes just the first got.size
    // bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + got.size), sent);
    EXPECT_EQ(got.from, sender.LocalAddress());
    // The destination address is optional in the result. It is compared when it is there, and its
    // absence is no failure.
    if (got.to) {
        EXPECT_EQ(*got.to, receiver.LocalAddress());
    }

    // An empty datagram is a datagram too.
    ASSERT_TRUE(sender.SendTo({}, receiver.LocalAddress())) << sender.Error();
    // The size of 0 says nothing about arrival. The status is what tells an empty datagram from a
    // timeout, so callers must look at it first.
    const UdpReceived empty = receiver.Receive(buffer, 5s);
    EXPECT_EQ(empty.status, UdpReceiveStatus::Datagram);
    EXPECT_EQ(empty.size, 0u);
}

TEST_P(UdpLoopback, AMovedSocketKeepsItsPort)
{
    UdpSocket first;
    ASSERT_TRUE(first.Open(Loopback())) << first.Error();
    // Read before the move, because the source no longer is an open socket afterwards.
    const UdpAddress address = first.LocalAddress();
    UdpSocket moved(std::move(first));
    EXPECT_FALSE(first.IsOpen());
    UdpSocket receiver;
    // The move constructor was used above; this is move assignment, into a socket that was never
    // opened.
    receiver = std::move(moved);
    EXPECT_FALSE(moved.IsOpen());
    ASSERT_TRUE(receiver.IsOpen());
    EXPECT_EQ(receiver.LocalAddress(), address);

    UdpSocket sender;
    ASSERT_TRUE(sender.Open(Loopback())) << sender.Error();
    // The datagram goes to the address noted before both moves. Its arrival shows that the bound
    // socket itself was handed on, not just the stored address.
    ASSERT_TRUE(sender.SendTo(Bytes(3), address)) << sender.Error();
    std::uint8_t buffer[16];
    EXPECT_EQ(receiver.Receive(buffer, 5s).status, UdpReceiveStatus::Datagram) << receiver.Error();
}

TEST_P(UdpLoopback, SocketsShareAPort)
{
    UdpSocket first, second;
    ASSERT_TRUE(first.Open(Loopback())) << first.Error();
    // The first socket is still open here, so this Open() succeeds only if both sockets let their
    // port be shared. Nothing is sent: which of the two would get a datagram is left open.
    ASSERT_TRUE(second.Open(Loopback(first.LocalAddress().port))) << second.Error();
    EXPECT_EQ(second.LocalAddress(), first.LocalAddress());
}

// The system's table of sockets on a port: ours as we bound them, a second
// one beside it, and again one when that one has closed.
TEST_P(UdpLoopback, TheSocketsBoundToAPortAreListed)
{
    UdpSocket first;
    ASSERT_TRUE(first.Open(Loopback())) << first.Error();
    const UdpAddress bound = first.LocalAddress();
    // Asks the system anew at each call. If there is no answer, the expectation fails and an empty
    // list is returned, so the comparison that follows fails too instead of reading an empty
    // optional.
    const auto listed = [&] {
        const auto sockets = UdpSocketsBoundTo(bound.family, bound.port);
        EXPECT_TRUE(sockets) << "the system tells no sockets";
        return sockets.value_or(std::vector<UdpAddress>{});
    };
    // The address and port; a scope id plays no part.
    const auto hosts = [](std::vector<UdpAddress> sockets) {
        std::vector<std::string> texts;
        for (UdpAddress& s : sockets) {
            // Text() would write a nonzero scope after a percent sign, and the text would then
            // differ from the bound address. The list was taken by value, so the caller's
            // addresses keep their scopes.
            s.scopeId = 0;
            texts.push_back(s.Text());
        }
        return texts;
    };
    EXPECT_EQ(hosts(listed()), std::vector<std::string>{bound.Text()});
    {
        UdpSocket second;
        // The bound address carries the picked port, so this socket lands on the same one. The
        // list must then hold that address twice, with no duplicates merged.
        ASSERT_TRUE(second.Open(bound)) << second.Error();
        EXPECT_EQ(hosts(listed()), (std::vector<std::string>{bound.Text(), bound.Text()}));
    }
    // The second socket was closed by its destructor at the end of the block, and its entry must
    // be gone at once.
    EXPECT_EQ(hosts(listed()), std::vector<std::string>{bound.Text()});
}

TEST_P(UdpLoopback, ReceiveWaitsForItsTimeoutWhenNothingComes)
{
    UdpSocket quiet;
    ASSERT_TRUE(quiet.Open(Loopback())) << quiet.Error();
    std::uint8_t buffer[16];
    const auto start = std::chrono::steady_clock::now();
    const UdpReceived got = quiet.Receive(buffer, 100ms);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(got.status, UdpReceiveStatus::Timeout);
    // The bounds leave room for coarse timers and a busy machine: half of the 100 ms asked for at
    // the least, ten seconds at the most.
    EXPECT_GE(waited, 50ms); // it waited, and not without end
    EXPECT_LT(waited, 10s);
}

TEST_P(UdpLoopback, ADatagramLargerThanTheBufferIsReportedTruncated)
{
    UdpSocket receiver, sender;
    ASSERT_TRUE(receiver.Open(Loopback())) << receiver.Error();
    ASSERT_TRUE(sender.Open(Loopback())) << sender.Error();
    const auto large = Bytes(600);
    ASSERT_TRUE(sender.SendTo(large, receiver.LocalAddress())) << sender.Error();
    // Sent before the first receive, so that both datagrams wait in the queue in turn while the
    // first one is cut.
    ASSERT_TRUE(sender.SendTo(Bytes(4), receiver.LocalAddress())) << sender.Error();

    std::vector<std::uint8_t> buffer(512);
    const UdpReceived cut = receiver.Receive(buffer, 5s);
    EXPECT_EQ(cut.status, UdpReceiveStatus::Truncated);
    // The size counts the bytes stored in the buffer, not the 600 that were sent. The other 88 are
    // dropped.
    ASSERT_EQ(cut.size, 512u);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), large.begin()));
    // The lost rest does not come as a datagram of its own.
    const UdpReceived next = receiver.Receive(buffer, 5s);
    EXPECT_EQ(next.status, UdpReceiveStatus::Datagram);
    EXPECT_EQ(next.size, 4u);
}

// One socket object goes through all the failures, with a successful Open() between them. Error()
// is read right after each failing call, since it tells of the latest failure.
TEST(UdpSocket, FailuresSayWhatFailedAndWhy)
{
    // No interface has the index 999999.
    UdpSocket socket;
    // The text itself parses, because a numeric scope is accepted whatever its value. Only opening
    // the socket can fail.
    EXPECT_FALSE(socket.Open(*UdpAddress::Parse("fe80::1%999999", 5568)));
    EXPECT_FALSE(socket.IsOpen());
    const std::string prefix = "cannot listen on [fe80::1%999999]:5568: ";
    EXPECT_EQ(socket.Error().substr(0, prefix.size()), prefix);
    // The reason after the prefix is not compared; it must merely be there.
    EXPECT_GT(socket.Error().size(), prefix.size());

    std::uint8_t buffer[16];
    // The failed Open() left no socket, so Receive() must report an error rather than a timeout.
    EXPECT_EQ(socket.Receive(buffer, 10ms).status, UdpReceiveStatus::Error);
    // Searching backwards from position 0 can match at the very start alone, so this tests how the
    // text begins.
    EXPECT_EQ(socket.Error().rfind("cannot receive on ", 0), 0u) << socket.Error();

    // A failed Open() does not spoil the object: the same one can be opened again.
    ASSERT_TRUE(socket.Open(UdpAddress::V4(127, 0, 0, 1))) << socket.Error();
    EXPECT_FALSE(socket.SendTo(Bytes(4), *UdpAddress::Parse("::1", 9)));
    EXPECT_EQ(socket.Error().rfind("cannot send to [::1]:9: ", 0), 0u) << socket.Error();

    // Refused before the system is asked: no group is joined here.
    EXPECT_FALSE(socket.JoinGroup(UdpAddress::V4(127, 0, 0, 2), UdpAddress::V4(127, 0, 0, 1)));
    EXPECT_EQ(socket.Error(), "cannot join 127.0.0.2 on 127.0.0.1: not a multicast group");
    EXPECT_FALSE(socket.JoinGroup(*UdpAddress::Parse("ff15::7"), UdpAddress::V4(127, 0, 0, 1)));
    EXPECT_EQ(socket.Error(), "cannot join ff15::7 on 127.0.0.1: the socket is IPv4");
    EXPECT_FALSE(socket.JoinGroup(UdpAddress::V4(239, 255, 0, 7), UdpAddress::V4(192, 0, 2, 1)));
    EXPECT_EQ(socket.Error(), "cannot join 239.255.0.7 on 192.0.2.1: no interface has this address");
}

TEST(UdpSocket, ListsTheLoopbackAddress)
{
    // The port plays no part in the search: an interface address has none, yet the one with 5568
    // must be found.
    const auto loopback = FindInterfaceAddress(UdpAddress::V4(127, 0, 0, 1, 5568));
    ASSERT_TRUE(loopback);
    EXPECT_TRUE(loopback->loopback);
    EXPECT_FALSE(loopback->name.empty());
    EXPECT_EQ(InterfaceIndexOf(UdpAddress::V4(127, 0, 0, 1)), loopback->index);
    // The two answers differ in meaning: 0 is for the "any" address, which names no particular
    // interface, and an empty result is for an address that no interface has.
    EXPECT_EQ(InterfaceIndexOf(UdpAddress::AnyV4()), 0u);
    EXPECT_EQ(InterfaceIndexOf(UdpAddress::V4(192, 0, 2, 1)), std::nullopt);
    EXPECT_EQ(BroadcastAddressOf(UdpAddress::V4(127, 0, 0, 1)), std::nullopt); // loopback does not broadcast
}

TEST(HostName, IsNotEmpty)
{
    const std::string name = HostName();
    EXPECT_FALSE(name.empty());
    // std::string counts embedded zero bytes as characters, so a name taken with its terminator or
    // padding would fail here though it prints correctly.
    EXPECT_EQ(name.find('\0'), std::string::npos);
}

} // namespace
