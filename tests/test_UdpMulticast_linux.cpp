// Multicast and broadcast, only ever inside a network namespace of the test's
// own (support/PrivateNetwork.h): joining and leaving a group, and the
// broadcast address of an interface.
#include "os/UdpSocket.h"

#include "support/PrivateNetwork.h"
#include "support/UdpPrinters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A machine that does not allow private namespaces skips the test with the reason given; any
// outcome other than Passed is a failure. The skip returns from this helper alone, so a caller
// should have nothing left to do after it.
void ExpectPassedOrSkip(const PrivateNetworkRun& run)
{
    if (run.outcome == PrivateNetworkOutcome::Unavailable)
        GTEST_SKIP() << run.reason;
    EXPECT_EQ(run.outcome, PrivateNetworkOutcome::Passed) << run.reason;
}

const UdpAddress Loopback = UdpAddress::V4(127, 0, 0, 1);
// Has no port of its own. Tests copy it and fill in the port the receiver was given.
const UdpAddress Group = UdpAddress::V4(239, 255, 0, 7);

TEST(UdpMulticast, ReceiversOfAGroupGetItsDatagramsUntilTheyLeave)
{
    ExpectPassedOrSkip(RunInPrivateNetwork([] {
        // Two receivers on one port, as two programs listening to a universe.
        UdpSocket first, second;
        ASSERT_TRUE(first.Open(UdpAddress::AnyV4())) << first.Error();
        // The system picks the port for the first socket, and the second then asks for the same
        // one. This works only if Open lets sockets share a port.
        const std::uint16_t port = first.LocalAddress().port;
        ASSERT_TRUE(second.Open(UdpAddress::AnyV4(port))) << second.Error();
        ASSERT_TRUE(first.JoinGroup(Group, Loopback)) << first.Error();
        ASSERT_TRUE(second.JoinGroup(Group, Loopback)) << second.Error();

        UdpSocket sender;
        ASSERT_TRUE(sender.Open(Loopback)) << sender.Error();
        // The group is joined on the loopback interface, so the sender has to send through that
        // one too, and loopback delivery must be on for receivers on the same host to get the
        // datagram.
        ASSERT_TRUE(sender.SetMulticastInterface(Loopback)) << sender.Error();
        ASSERT_TRUE(sender.SetMulticastHops(1)) << sender.Error();
        ASSERT_TRUE(sender.SetMulticastLoopback(true)) << sender.Error();
        UdpAddress to = Group;
        to.port = port;
        const std::vector<std::uint8_t> datagram{1, 2, 3};
        ASSERT_TRUE(sender.SendTo(datagram, to)) << sender.Error();

        std::vector<std::uint8_t> buffer(64);
        // A multicast datagram is copied to every member socket, so reading it from the first must
        // not take it from the second.
        for (UdpSocket* receiver : {&first, &second}) {
            const UdpReceived got = receiver->Receive(buffer, 5s);
            ASSERT_EQ(got.status, UdpReceiveStatus::Datagram) << receiver->Error();
            EXPECT_EQ(got.size, datagram.size());
            EXPECT_EQ(got.from, sender.LocalAddress());
            // The destination is optional, so its presence is asserted before it is read.
            ASSERT_TRUE(got.to);
            EXPECT_EQ(*got.to, to); // sent to the group, not to the receiver's own address
        }

        // The first socket stays a member, so the host still accepts the group. By default Linux
        // also hands such datagrams to other sockets bound to the wildcard address and port, so
        // the timeout shows that the second socket's own membership decides.
        ASSERT_TRUE(second.LeaveGroup(Group, Loopback)) << second.Error();
        ASSERT_TRUE(sender.SendTo(datagram, to)) << sender.Error();
        EXPECT_EQ(first.Receive(buffer, 5s).status, UdpReceiveStatus::Datagram);
        // The first socket has already received this datagram, so a short wait is enough to show
        // that the second does not.
        EXPECT_EQ(second.Receive(buffer, 200ms).status, UdpReceiveStatus::Timeout);
    }));
}

// Linux carries no IPv6 multicast through the loopback interface: what is
// checked is that the group is joined and left on the interface that has the
// address, which the system names by its index.
TEST(UdpMulticast, Ipv6GroupsAreJoinedOnTheInterfaceOfTheAddress)
{
    ExpectPassedOrSkip(RunInPrivateNetwork([] {
        const UdpAddress loopback = *UdpAddress::Parse("::1");
        const UdpAddress group = *UdpAddress::Parse("ff15::7");
        UdpSocket receiver;
        ASSERT_TRUE(receiver.Open(UdpAddress::AnyV6())) << receiver.Error();
        EXPECT_TRUE(receiver.JoinGroup(group, loopback)) << receiver.Error();
        // A repeated join is reported as a failure but leaves the membership in place, as the
        // successful leave after it shows.
        EXPECT_FALSE(receiver.JoinGroup(group, loopback)); // already a member
        EXPECT_TRUE(receiver.LeaveGroup(group, loopback)) << receiver.Error();
        EXPECT_TRUE(receiver.SetMulticastInterface(loopback)) << receiver.Error();
        EXPECT_TRUE(receiver.SetMulticastHops(1)) << receiver.Error();
        EXPECT_TRUE(receiver.SetMulticastLoopback(false)) << receiver.Error();
    }));
}

TEST(UdpMulticast, NoDatagramOfAGroupNotJoined)
{
    ExpectPassedOrSkip(RunInPrivateNetwork([] {
        UdpSocket receiver, sender;
        ASSERT_TRUE(receiver.Open(UdpAddress::AnyV4())) << receiver.Error();
        // The receiver is a member of a neighbouring group and the port matches, so the group
        // address is the one thing that can keep the datagram out.
        ASSERT_TRUE(receiver.JoinGroup(UdpAddress::V4(239, 255, 0, 8), Loopback)) << receiver.Error();
        ASSERT_TRUE(sender.Open(Loopback)) << sender.Error();
        ASSERT_TRUE(sender.SetMulticastInterface(Loopback)) << sender.Error();
        UdpAddress to = Group;
        to.port = receiver.LocalAddress().port;
        ASSERT_TRUE(sender.SendTo(std::vector<std::uint8_t>{1}, to)) << sender.Error();
        std::uint8_t buffer[8];
        EXPECT_EQ(receiver.Receive(buffer, 200ms).status, UdpReceiveStatus::Timeout);
    }));
}

TEST(UdpBroadcast, TheBroadcastAddressOfAnInterface)
{
    ExpectPassedOrSkip(RunInPrivateNetwork([] {
        if (!AddBroadcastInterface("lvbr0", "10.77.0.1", "255.255.255.0", "10.77.0.255"))
            GTEST_SKIP() << "no interface that broadcasts can be made here";
        const auto broadcast = BroadcastAddressOf(UdpAddress::V4(10, 77, 0, 1, 6454));
        ASSERT_TRUE(broadcast);
        EXPECT_EQ(broadcast->Text(), "10.77.0.255:6454");
        const auto entry = FindInterfaceAddress(UdpAddress::V4(10, 77, 0, 1));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->name, "lvbr0");
        EXPECT_FALSE(entry->loopback);

        UdpSocket sender;
        ASSERT_TRUE(sender.Open(UdpAddress::V4(10, 77, 0, 1))) << sender.Error();
        // Linux refuses to send to a broadcast address until the socket has been given permission.
        // The same send is repeated after EnableBroadcast, so the permission is the only
        // difference between failure and success.
        EXPECT_FALSE(sender.SendTo(std::vector<std::uint8_t>{1}, *broadcast)); // not enabled yet
        EXPECT_TRUE(sender.EnableBroadcast()) << sender.Error();
        EXPECT_TRUE(sender.SendTo(std::vector<std::uint8_t>{1}, *broadcast)) << sender.Error();
    }));
}

} // namespace
