// A UDP socket for the network's receivers and senders, and what the system
// tells of its interfaces' addresses.
//
// A socket is opened bound to a local address, with address reuse: several
// receivers, of this program and of others, can listen on one port (5568,
// 6454) at once. Each of them gets every multicast and broadcast datagram;
// a unicast datagram to a shared port reaches only one of them, by the
// system's choice. An IPv6 socket takes IPv6 only (no IPv4-mapped peers), the
// same on every system.
//
// Every call that can fail returns false (or Error as the receive status) and
// leaves the reason in Error(), as a message that names what failed and why:
// "cannot listen on 127.0.0.1:5568: Address already in use".
#pragma once

#include "os/UdpAddress.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class UdpReceiveStatus {
    Datagram, // a whole datagram is in the buffer
    Truncated, // a datagram larger than the buffer came: its start is in the buffer, the rest is lost
    Timeout, // nothing came in time, or a signal cut the wait short
    Error, // the socket failed; Error() tells why
};

struct UdpReceived {
    UdpReceiveStatus status = UdpReceiveStatus::Timeout;
    std::size_t size = 0; // bytes put into the buffer
    UdpAddress from;
    // The address the datagram was sent to (a local unicast address, a group
    // or a broadcast address), with the socket's port, where the system tells
    // it with the datagram (Linux); empty elsewhere.
    std::optional<UdpAddress> to;
};

class UdpSocket {
public:
    UdpSocket() = default; // closed
    ~UdpSocket();
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Opens a socket of the address's family bound to it: "0.0.0.0" or "::"
    // for every local address, port 0 for one the system picks. Closes what
    // was open before.
    bool Open(const UdpAddress& local);
    void Close();
    bool IsOpen() const;
    // The bound address, with the port the system picked for port 0.
    const UdpAddress& LocalAddress() const { return FLocal; }

    // Joins or leaves a multicast group on the interface that has
    // `interfaceAddress` ("0.0.0.0" or "::": the system's choice). The group's
    // family is the socket's. The socket gets the groups it joined itself,
    // not those of other sockets on its port. A socket that receives groups
    // is bound to "0.0.0.0" or "::" with the port: Linux hands no group's
    // datagram to a socket bound to a unicast address.
    bool JoinGroup(const UdpAddress& group, const UdpAddress& interfaceAddress);
    bool LeaveGroup(const UdpAddress& group, const UdpAddress& interfaceAddress);
    // For sending to groups: the interface that has the address, how many
    // router hops the datagrams may take, whether this machine's own
    // receivers get them too.
    bool SetMulticastInterface(const UdpAddress& interfaceAddress);
    bool SetMulticastHops(int hops);
    bool SetMulticastLoopback(bool on);
    // Allows sending to broadcast addresses.
    bool EnableBroadcast();

    bool SendTo(std::span<const std::uint8_t> datagram, const UdpAddress& to);
    // Waits up to `timeout` for one datagram and puts it into `buffer`.
    UdpReceived Receive(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout);

    // Why the last call failed.
    const std::string& Error() const { return FError; }

private:
    // Set Error() to "<what>: <the system's reason>" or "<what>: <reason>";
    // return false.
    bool Fail(const std::string& what);
    bool FailWith(const std::string& what, const std::string& reason);
    // Fail(what) with the socket closed: an Open that failed half-way.
    bool FailClosed(const std::string& what);
    // Open's first step, each system's own (UdpSocket_linux.cpp,
    // UdpSocket_windows.cpp): a socket of `local`'s family with the options
    // every socket has, not bound yet; on failure the reason is in Error()
    // and nothing is left open.
    bool OpenUnbound(const UdpAddress& local, const std::string& what);
    // Open's second step, written once for both systems (UdpSocketCalls.h):
    // binds the socket to `local` and keeps the address it is bound to (the
    // port the system picked); false with the system's error left for Fail().
    bool Bind(const UdpAddress& local);
    // Close's system call, each system's own.
    static void CloseSystemSocket(std::intptr_t handle);
    bool SetGroup(bool join, const UdpAddress& group, const UdpAddress& interfaceAddress);
    // The system's call of SetGroup, on the interface `index` for IPv6.
    bool SetMembership(bool join, const UdpAddress& group, const UdpAddress& interfaceAddress, std::uint32_t index,
                       const std::string& what);
    // The system's call of SetMulticastInterface, on the interface `index`
    // for IPv6.
    bool SetSendingInterface(const UdpAddress& interfaceAddress, std::uint32_t index, const std::string& what);

    std::intptr_t FHandle = -1;
    UdpAddress FLocal;
    std::string FError;
};

// An address of one of the machine's network interfaces.
struct InterfaceAddress {
    std::string name; // "eth0"; on Windows the adapter's friendly name
    std::uint32_t index = 0; // the interface's index, which IPv6 names it by
    UdpAddress address; // port 0
    std::optional<UdpAddress> broadcast; // IPv4 on an interface that broadcasts
    bool up = false;
    bool loopback = false;
    bool multicast = false;
};

// Every address of every interface; empty when the system cannot tell.
std::vector<InterfaceAddress> ListInterfaceAddresses();
// The interface that has `local` (its port is ignored).
std::optional<InterfaceAddress> FindInterfaceAddress(const UdpAddress& local);
// The index of the interface that has `local`; 0 (the system's choice) for
// "::" or "0.0.0.0", empty when no interface has it.
std::optional<std::uint32_t> InterfaceIndexOf(const UdpAddress& local);
// Where a receiver binds that is to get, besides what is sent to `local`,
// the groups it joins on `local`'s interface and that interface's
// broadcasts. Linux hands those only to a socket bound to the any-address
// (the receiver then drops what was sent to another of the machine's
// addresses, by the destination each datagram comes with); Windows hands
// them to a socket bound to the interface's own address, which then gets
// nothing from other interfaces. An any-address stays as it is.
UdpAddress GroupReceiverBindAddress(const UdpAddress& local);
// The broadcast address of the interface that has the IPv4 address `local`,
// with `local`'s port.
std::optional<UdpAddress> BroadcastAddressOf(const UdpAddress& local);
