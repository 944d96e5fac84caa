// Linux only: runs a test's body in a network namespace of its own, so that
// it may join and send multicast (and broadcast) without any datagram
// reaching the machine's own interfaces.
//
// The body runs in a child process that has unshared its network: only a
// loopback interface, brought up here with multicast on and a route for
// 239.0.0.0/8, so that groups are joined and sent to on 127.0.0.1. (IPv6
// groups can be joined on ::1, but Linux delivers no IPv6 multicast sent
// through the loopback interface.) The body
// may use EXPECT_* and ASSERT_*: the child prints its failures and its exit
// status carries them back; a GTEST_SKIP in the body skips the test. A body
// that hangs is ended after `limit`.
//
//   TEST(X, Y) {
//       const PrivateNetworkRun run = RunInPrivateNetwork([] { ... });
//       if (run.outcome == PrivateNetworkOutcome::Unavailable)
//           GTEST_SKIP() << run.reason;
//       EXPECT_EQ(run.outcome, PrivateNetworkOutcome::Passed) << run.reason;
//   }
#pragma once

#include <arpa/inet.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

enum class PrivateNetworkOutcome { Passed, Failed, Unavailable };

struct PrivateNetworkRun {
    PrivateNetworkOutcome outcome = PrivateNetworkOutcome::Failed;
    std::string reason;
};

namespace private_network {

// Exit statuses of the child besides 0 (passed) and 1 (a check failed).
constexpr int NoNamespace = 77;
constexpr int NoSetUp = 78;
constexpr int Skipped = 79;

inline bool SetInterfaceUp(int control, const char* name, short extraFlags)
{
    ifreq request{};
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    if (ioctl(control, SIOCGIFFLAGS, &request) != 0)
        return false;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | extraFlags);
    return ioctl(control, SIOCSIFFLAGS, &request) == 0;
}

inline sockaddr Ipv4(const char* text)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, text, &address.sin_addr);
    sockaddr result;
    std::memcpy(&result, &address, sizeof address);
    return result;
}

// lo up with multicast, and the groups routed through it.
inline bool SetUpLoopbackMulticast()
{
    const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (control < 0)
        return false;
    bool done = SetInterfaceUp(control, "lo", IFF_MULTICAST);
    rtentry route{};
    route.rt_dst = Ipv4("239.0.0.0");
    route.rt_genmask = Ipv4("255.0.0.0");
    route.rt_flags = RTF_UP;
    char device[] = "lo";
    route.rt_dev = device;
    done = done && ioctl(control, SIOCADDRT, &route) == 0;
    close(control);
    return done;
}

} // namespace private_network

// Inside the namespace only: adds an interface that broadcasts (an empty
// bridge, which sends nowhere), with an IPv4 address, its netmask and its
// broadcast address. False where the system has no bridges.
inline bool AddBroadcastInterface(const char* name, const char* address, const char* netmask, const char* broadcast)
{
    using namespace private_network;
    const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (control < 0)
        return false;
    char bridge[IFNAMSIZ] = {};
    std::strncpy(bridge, name, IFNAMSIZ - 1);
    bool done = ioctl(control, SIOCBRADDBR, bridge) == 0;
    ifreq request{};
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    request.ifr_addr = Ipv4(address);
    done = done && ioctl(control, SIOCSIFADDR, &request) == 0;
    request.ifr_netmask = Ipv4(netmask);
    done = done && ioctl(control, SIOCSIFNETMASK, &request) == 0;
    request.ifr_broadaddr = Ipv4(broadcast);
    done = done && ioctl(control, SIOCSIFBRDADDR, &request) == 0;
    done = done && SetInterfaceUp(control, name, 0);
    close(control);
    return done;
}

inline PrivateNetworkRun RunInPrivateNetwork(const std::function<void()>& body,
                                             std::chrono::seconds limit = std::chrono::seconds(60))
{
    using namespace private_network;
    // Whatever waits in the buffers would be written twice, by both processes.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0)
        return {PrivateNetworkOutcome::Failed, std::string("fork: ") + std::strerror(errno)};
    if (child == 0) {
        if (unshare(CLONE_NEWNET) != 0)
            _exit(NoNamespace);
        if (!SetUpLoopbackMulticast())
            _exit(NoSetUp);
        alarm(static_cast<unsigned>(limit.count()));
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(::testing::Test::HasFailure() ? 1 : ::testing::Test::IsSkipped() ? Skipped : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return {PrivateNetworkOutcome::Failed,
                signal == SIGALRM ? "the body did not end in time"
                                  : "the body died of signal " + std::to_string(signal)};
    }
    switch (WEXITSTATUS(status)) {
    case 0:
        return {PrivateNetworkOutcome::Passed, {}};
    case NoNamespace:
        return {PrivateNetworkOutcome::Unavailable, "no network namespace of our own may be made here"};
    case Skipped:
        return {PrivateNetworkOutcome::Unavailable, "the body skipped (see above)"};
    case NoSetUp:
        return {PrivateNetworkOutcome::Failed, "the namespace's loopback could not be set up for multicast"};
    default:
        return {PrivateNetworkOutcome::Failed, "a check failed in the namespace (see above)"};
    }
}
