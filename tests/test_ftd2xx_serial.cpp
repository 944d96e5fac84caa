// The serial backend against the emulator tool on a pseudo-terminal: listing,
// exchanges, received DMX, a reopened terminal, stand-in serial numbers, a
// tool that dies under an open device, ports held by another program or kept
// cooked, failed opens that say why, and ports that share a serial number.
#include "ftd2xx/ftd2xx.h"

#include "e2e/EmulatorProcess.h"
#include "ftd2xx/BackendSelect.h"
#include "ftd2xx/PortNaming.h"
#include "os/SerialPort.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "support/WireFrames.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Drives the FT_* calls through the serial port code, with an emulator process at the far end of a
// pseudo-terminal in nearly every test. UseDevices writes the port list to LUMIVANE_DEVICES and
// then resets the backend, in that order, so that the next FT_* call works from the new list. The
// backend is shared by the whole process, which is why TearDown resets it again. Tests then list
// serial numbers with Serials, open one with Open, and check the bytes that Write and ReadAtLeast
// exchange.
class SerialBackend : public testing::Test {
protected:
    static void UseDevices(const std::string& value)
    {
        // The last argument makes setenv overwrite the list of an earlier test, which TearDown
        // leaves in the environment.
        setenv("LUMIVANE_DEVICES", value.c_str(), 1);
        FtResetBackendForTests();
    }
    void TearDown() override { FtResetBackendForTests(); }
};

// Asks for the count and then for each index below it, so the result keeps the listing order,
// which callers compare exactly. The checks are EXPECT because ASSERT cannot be used in a function
// that returns a value.
std::vector<std::string> Serials()
{
    DWORD count = 0;
    EXPECT_EQ(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    std::vector<std::string> serials;
    for (DWORD i = 0; i < count; ++i) {
        char buffer[FT_SERIAL_NUMBER_SIZE] = {};
        // The index itself travels in the pointer argument; it is not the address of an index.
        EXPECT_EQ(FT_ListDevices(reinterpret_cast<void*>(std::uintptr_t{i}), buffer,
                                 DWORD{FT_LIST_BY_INDEX} | FT_OPEN_BY_SERIAL_NUMBER),
                  FT_OK);
        // strnlen keeps to the buffer even if a serial number fills it without a terminating zero.
        serials.emplace_back(buffer, strnlen(buffer, sizeof buffer));
    }
    return serials;
}

// Opens, purges and sets the timeouts the program uses.
FT_HANDLE Open(const std::string& serial)
{
    FT_HANDLE h = 0;
    EXPECT_EQ(FT_OpenEx(const_cast<char*>(serial.c_str()), FT_OPEN_BY_SERIAL_NUMBER, &h), FT_OK) << serial;
    EXPECT_EQ(FT_ResetDevice(h), FT_OK);
    // Short timeouts bring ReadAtLeast back to its deadline check often and let Drain notice
    // silence after 100 ms.
    EXPECT_EQ(FT_SetTimeouts(h, 100, 100), FT_OK);
    return h;
}

// Takes a copy because FT_Write wants a writable pointer. A failed ASSERT leaves only this helper;
// the calling test goes on.
void Write(FT_HANDLE h, Bytes bytes)
{
    DWORD written = 0;
    ASSERT_EQ(FT_Write(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written), FT_OK);
    ASSERT_EQ(written, bytes.size());
}

// Reads until `count` bytes have come, within a generous bound.
Bytes ReadAtLeast(FT_HANDLE h, std::size_t count)
{
    Bytes all;
    const auto deadline = Clock::now() + 10s;
    while (all.size() < count && Clock::now() < deadline) {
        // Asks only for what is missing, so bytes beyond `count` stay queued for the next read.
        // The result is shorter than `count` after a failed read or at the deadline, and callers
        // must check for that.
        Bytes buffer(count - all.size());
        DWORD got = 0;
        const FT_STATUS status = FT_Read(h, buffer.data(), static_cast<DWORD>(buffer.size()), &got);
        EXPECT_EQ(status, FT_OK);
        if (status != FT_OK)
            break;
        all.insert(all.end(), buffer.begin(), buffer.begin() + got);
    }
    return all;
}

// Reads until a whole read timeout passes without a byte.
void Drain(FT_HANDLE h)
{
    // The bound ends the test when packets never stop: 100 reads of at most 100 ms each come to
    // about 10 s with the timeouts from Open.
    for (int i = 0; i < 100; ++i) {
        unsigned char buffer[4096];
        DWORD got = 0;
        ASSERT_EQ(FT_Read(h, buffer, sizeof buffer, &got), FT_OK);
        if (got == 0)
            return;
    }
    FAIL() << "the interface kept sending";
}

// Reads exactly as many bytes as the expected reply has. The default fits a tool started without
// options; one started with --firmware needs ParametersReplyWithFirmware.
void ExpectParametersExchange(FT_HANDLE h, const Bytes& reply = DefaultParametersReply)
{
    Write(h, GetParameters);
    EXPECT_EQ(ReadAtLeast(h, reply.size()), reply);
}

// The parameters reply of a tool started with --firmware H.L.
Bytes ParametersReplyWithFirmware(std::uint8_t high, std::uint8_t low)
{
    // The low byte of the version goes first: 2.7 is sent as 07 02. The last three values have to
    // match the tool's defaults, as only the firmware is varied.
    return WidgetMessage(LabelGetParameters, Bytes{low, high, 11, 12, 40});
}

// What the calls in `body` write to standard error.
std::string StderrOf(const std::function<void()>& body)
{
    // The capture redirects the descriptor itself, so what a child process forked inside `body`
    // writes is caught as well. Captures cannot be nested.
    testing::internal::CaptureStderr();
    body();
    return testing::internal::GetCapturedStderr();
}

// Whether the terminal is in exclusive mode, as a program that opens it after
// us finds out: refused (unless root), or the mode's state.
bool InExclusiveMode(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // For an ordinary user, EBUSY is the sign of exclusive mode; any other failure counts as not
    // exclusive. Root gets past the refusal, so the mode has to be asked for below.
    if (fd < 0)
        return errno == EBUSY;
    int exclusive = 0;
    EXPECT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0) << std::strerror(errno);
    close(fd);
    return exclusive != 0;
}

// Bytes waiting on a descriptor of the serial port layer, within a generous bound.
bool WaitForWaiting(int fd, std::size_t count)
{
    const auto deadline = Clock::now() + 10s;
    std::size_t waiting = 0;
    // Polls every 5 ms without taking any bytes. A failed query also ends the loop, and the last
    // count decides the result.
    while (SerialPortWaiting(fd, waiting) && waiting < count) {
        if (Clock::now() > deadline)
            return false;
        usleep(5000);
    }
    return waiting >= count;
}

} // namespace

TEST_F(SerialBackend, ListsTheNamedTerminalAndExchangesParameters)
{
    EmulatorProcess tool;
    ASSERT_FALSE(tool.Path().empty()) << tool.Error();
    UseDevices(tool.Path());
    ASSERT_EQ(Serials(), std::vector<std::string>{tool.Path()}) << "a short path is its own serial number";
    const FT_HANDLE h = Open(tool.Path());
    ExpectParametersExchange(h);
    // Starts at 99 so that the check for 0 fails if the call leaves the variable untouched.
    DWORD waiting = 99;
    EXPECT_EQ(FT_GetQueueStatus(h, &waiting), FT_OK);
    EXPECT_EQ(waiting, 0u);
    EXPECT_EQ(FT_Close(h), FT_OK);
}

TEST_F(SerialBackend, ToolOptionsSetTheParametersAndTheBannersSerialNumber)
{
    // Mixes the forms --break=9 and --mark 13, so both ways of giving a value are covered.
    EmulatorProcess tool(
        {"--firmware", "2.7", "--break=9", "--mark", "13", "--output-rate", "30", "--serial", "EMU42"});
    ASSERT_FALSE(tool.Path().empty()) << tool.Error();
    UseDevices(tool.Path());
    const FT_HANDLE h = Open(tool.Path());
    // After 7E and label 03 comes the length 5 as 05 00, low byte first. Then follow firmware 2.7
    // as 07 02, break 9, mark 13 (0D) and output rate 30 (1E), and E7 ends the message.
    ExpectParametersExchange(h, {0x7E, 0x03, 0x05, 0x00, 0x07, 0x02, 0x09, 0x0D, 0x1E, 0xE7});
    // The banner comes before the tool serves; a terminal carries no serial number.
    EXPECT_THAT(tool.ErrorOutput(), testing::StartsWith("lumivane-widget-emulator: interface EMU42 (firmware 2.7, "));
}

TEST_F(SerialBackend, ReceivesDmxPacketsUntilOutputOnly)
{
    EmulatorProcess tool({"--slots", "24", "--rate", "100"});
    ASSERT_FALSE(tool.Path().empty()) << tool.Error();
    UseDevices(tool.Path());
    const FT_HANDLE h = Open(tool.Path());
    // Six bytes precede the 24 channels and the end byte follows them, 31 in all. The length field
    // 1A 00 is 26: the two zero bytes before the channels plus the 24 channels.
    constexpr std::size_t PacketSize = 7 + 24;
    Write(h, ReceiveDmx);
    const Bytes packets = ReadAtLeast(h, 3 * PacketSize);
    ASSERT_GE(packets.size(), 3 * PacketSize);
    for (std::size_t p = 0; p < 3; ++p) {
        const auto at = packets.begin() + static_cast<std::ptrdiff_t>(p * PacketSize);
        ASSERT_EQ(Bytes(at, at + 6), (Bytes{0x7E, 0x05, 0x1A, 0x00, 0x00, 0x00})) << "packet " << p;
        EXPECT_EQ(at[PacketSize - 1], 0xE7) << "packet " << p;
        // Channel n lies at at[5 + n] and must be channel 1 plus n - 1, wrapping at 256: if
        // channel 1 is 250, channel 10 is 3. The loop starts at 2 because channel 1 is the
        // reference.
        for (int n = 2; n <= 24; ++n)
            EXPECT_EQ(at[5 + n], static_cast<std::uint8_t>(at[6] + n - 1)) << "packet " << p << ", channel " << n;
        // Consecutive packets differ by one in channel 1, so a lost or repeated packet shows up
        // here.
        if (p > 0) {
            const auto before = at - static_cast<std::ptrdiff_t>(PacketSize);
            EXPECT_EQ(at[6], static_cast<std::uint8_t>(before[6] + 1)) << "packet " << p << " starts one higher";
        }
    }
    Write(h, OutputOnly);
    // Packets sent before the request took effect may still be queued. They are read away first,
    // so that anything arriving afterwards counts as a failure.
    Drain(h);
    unsigned char buffer[64];
    DWORD got = 1;
    // Listens three times longer than the silence Drain accepted, to catch a packet that comes
    // late.
    ASSERT_EQ(FT_SetTimeouts(h, 300, 300), FT_OK);
    EXPECT_EQ(FT_Read(h, buffer, sizeof buffer, &got), FT_OK);
    EXPECT_EQ(got, 0u) << "packets after the output-only request";
}

TEST_F(SerialBackend, TerminalServesAgainAfterBeingClosedAndReopened)
{
    EmulatorProcess tool;
    ASSERT_FALSE(tool.Path().empty()) << tool.Error();
    UseDevices(tool.Path());
    // One tool process serves all rounds, so a close that spoiled the terminal would fail the next
    // exchange.
    for (int round = 0; round < 3; ++round) {
        const FT_HANDLE h = Open(tool.Path());
        ExpectParametersExchange(h);
        EXPECT_EQ(FT_Close(h), FT_OK) << "round " << round;
    }
}

TEST_F(SerialBackend, StandInSerialNumberOpensItsPort)
{
    EmulatorProcess tool;
    ASSERT_FALSE(tool.Path().empty()) << tool.Error();
    // mkdtemp writes the final name into this array, so it cannot be a pointer to a literal.
    char dir[] = "/tmp/lumivane-ports-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string link = std::string(dir) + "/dmx-interface";
    ASSERT_EQ(symlink(tool.Path().c_str(), link.c_str()), 0);

    // The link path has 40 characters, too many for a serial number, so it is listed as PORT1. The
    // tool's own short path stands for itself, although both lead to the same terminal.
    UseDevices(link + "," + tool.Path());
    EXPECT_EQ(Serials(), (std::vector<std::string>{"PORT1", tool.Path()}));
    const FT_HANDLE h = Open("PORT1");
    ExpectParametersExchange(h);
    EXPECT_EQ(FT_Close(h), FT_OK);
    // The link has to go first, since rmdir removes only an empty directory.
    unlink(link.c_str());
    rmdir(dir);
}

TEST_F(SerialBackend, ToolGoneUnderAnOpenDeviceGivesIoErrorsAtOnce)
{
    EmulatorProcess tool;
    ASSERT_FALSE(tool.Path().empty()) << tool.Error();
    UseDevices(tool.Path());
    const FT_HANDLE h = Open(tool.Path());
    // Long timeouts make a wait visible: one call that sat out its timeout would already break the
    // 5 s limit below.
    ASSERT_EQ(FT_SetTimeouts(h, 5000, 5000), FT_OK);
    // A working exchange first shows that the errors below come from the loss of the tool.
    ExpectParametersExchange(h);
    tool.Stop(SIGKILL);

    const auto start = Clock::now();
    unsigned char buffer[64] = {};
    DWORD n = 0;
    EXPECT_EQ(FT_Read(h, buffer, sizeof buffer, &n), FT_IO_ERROR);
    EXPECT_EQ(FT_Write(h, buffer, 7, &n), FT_IO_ERROR);
    EXPECT_EQ(FT_GetQueueStatus(h, &n), FT_IO_ERROR);
    EXPECT_EQ(FT_ResetDevice(h), FT_IO_ERROR);
    // Waiting for a reply would have taken one whole 5 s timeout at least.
    EXPECT_LT(Clock::now() - start, 5s) << "a call waited for a lost interface";
    // The handle outlives the lost interface: closing it still succeeds, and only then is it
    // invalid.
    EXPECT_EQ(FT_Close(h), FT_OK);
    EXPECT_EQ(FT_Read(h, buffer, sizeof buffer, &n), FT_INVALID_HANDLE);
}

TEST_F(SerialBackend, ToolEndsCleanlyOnInterruptAndTerminate)
{
    for (const int sig : {SIGINT, SIGTERM}) {
        EmulatorProcess tool;
        ASSERT_FALSE(tool.Path().empty()) << tool.Error();
        // The result is a wait status. An uncaught signal would end the process without WIFEXITED,
        // so the tool must catch both signals and exit with 0.
        const int status = tool.Stop(sig);
        EXPECT_TRUE(WIFEXITED(status)) << "signal " << sig << " killed it instead";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << sig;
    }
}

TEST_F(SerialBackend, APortHeldByAnotherProgramIsNotOpenedAndTheHolderKeepsItsBytes)
{
    EmulatorProcess tool;
    ASSERT_FALSE(tool.Path().empty()) << tool.Error();
    UseDevices(tool.Path());
    // The other program: the serial port layer on a descriptor of its own,
    // with the reply to its request waiting unread.
    int cause = 0;
    const int other = OpenSerialPort(tool.Path(), cause);
    ASSERT_GE(other, 0) << std::strerror(cause);
    std::size_t written = 0;
    ASSERT_TRUE(WriteSerialPort(other, GetParameters.data(), GetParameters.size(), 1s, written));
    // The whole reply must be queued before the second open is tried; otherwise bytes arriving
    // later would hide a flush.
    ASSERT_TRUE(WaitForWaiting(other, DefaultParametersReply.size()));

    // A value no call here hands out, to show that the failed open leaves the handle alone.
    FT_HANDLE h = 777;
    const std::string why = StderrOf([&] {
        EXPECT_EQ(FT_OpenEx(const_cast<char*>(tool.Path().c_str()), FT_OPEN_BY_SERIAL_NUMBER, &h),
                  FT_DEVICE_NOT_OPENED);
    });
    EXPECT_EQ(h, 777u);
    EXPECT_THAT(why, testing::StartsWith("lumivane: " + tool.Path() + ": Device or resource busy\n"));
    EXPECT_THAT(why, testing::HasSubstr("another program is using the port"));

    Bytes reply(DefaultParametersReply.size());
    std::size_t got = 0;
    ASSERT_TRUE(ReadSerialPort(other, reply.data(), reply.size(), 2s, got));
    // Cut to what came, so a partly lost reply fails the comparison.
    reply.resize(got);
    EXPECT_EQ(reply, DefaultParametersReply) << "the failed open flushed or took the holder's bytes";
    CloseSerialPort(other);

    const FT_HANDLE mine = Open(tool.Path());
    ExpectParametersExchange(mine);
    EXPECT_EQ(FT_Close(mine), FT_OK);
}

// Looks at the mode through a second descriptor, once with the handle open and once after
// FT_Close. The second round shows that the port can be taken again.
TEST_F(SerialBackend, ExclusiveModeIsHeldWhileOpenAndGivenUpBeforeClosing)
{
    EmulatorProcess tool;
    ASSERT_FALSE(tool.Path().empty()) << tool.Error();
    UseDevices(tool.Path());
    // The tool holds the terminal open throughout, so the mode would outlive
    // our close unless given up.
    for (int round = 0; round < 2; ++round) {
        const FT_HANDLE h = Open(tool.Path());
        EXPECT_TRUE(InExclusiveMode(tool.Path())) << "round " << round;
        EXPECT_EQ(FT_Close(h), FT_OK);
        EXPECT_FALSE(InExclusiveMode(tool.Path())) << "round " << round;
    }
}

TEST_F(SerialBackend, APortThatKeepsCookedModeIsNotOpened)
{
    EmulatorProcess tool;
    ASSERT_FALSE(tool.Path().empty()) << tool.Error();
    UseDevices(tool.Path());
    // Cooked settings that the terminal is told to keep: it takes later
    // settings without error but leaves these bits as they are.
    const int fd = open(tool.Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    termios cooked{};
    ASSERT_EQ(tcgetattr(fd, &cooked), 0);
    cooked.c_lflag |= ICANON | ECHO;
    cooked.c_iflag |= IXON;
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &cooked), 0);
    // In this structure a set bit means locked. Only echo, line editing and XON/XOFF are fixed,
    // and the other settings can still change.
    termios locked{};
    locked.c_lflag = ICANON | ECHO;
    locked.c_iflag = IXON;
    if (ioctl(fd, TIOCSLCKTRMIOS, &locked) != 0) {
        close(fd);
        GTEST_SKIP() << "locking terminal settings needs CAP_SYS_ADMIN: " << std::strerror(errno);
    }

    FT_HANDLE h = 777;
    const std::string why = StderrOf([&] {
        EXPECT_EQ(FT_OpenEx(const_cast<char*>(tool.Path().c_str()), FT_OPEN_BY_SERIAL_NUMBER, &h),
                  FT_DEVICE_NOT_OPENED);
    });
    EXPECT_EQ(h, 777u);
    EXPECT_THAT(why,
                testing::StartsWith("lumivane: " + tool.Path() + ": The port kept echo, line editing or XON/XOFF\n"));
    EXPECT_FALSE(InExclusiveMode(tool.Path())) << "a failed open keeps the port";

    // A mask without set bits releases every setting. This has to happen before the last Open,
    // which would otherwise meet the same refusal.
    const termios unlocked{};
    EXPECT_EQ(ioctl(fd, TIOCSLCKTRMIOS, &unlocked), 0);
    close(fd);
    const FT_HANDLE mine = Open(tool.Path());
    ExpectParametersExchange(mine);
}

TEST_F(SerialBackend, FailedOpensSayWhyOnStandardError)
{
    char file[] = "/tmp/lumivane-not-a-tty-XXXXXX";
    const int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(chmod(file, 0600), 0);
    UseDevices(std::string("/nonexist/ttyQ0,") + file);
    const std::string standIn = Serials().at(1);
    // The order matters: the last case may take all rights from the file, and the second needs it
    // to open and then fail as no terminal.
    const struct {
        std::string serial;
        bool asAnotherUser;
        std::string firstLine;
        std::string hint;
    } cases[] = {
        {"/nonexist/ttyQ0", false, "lumivane: /nonexist/ttyQ0: No such file or directory\n",
         "no port has this path"},
        {standIn, false, "lumivane: " + std::string(file) + ": Inappropriate ioctl for device\n", "no serial port"},
        {standIn, true, "lumivane: " + std::string(file) + ": Permission denied\n", "dialout"},
    };
    for (const auto& c : cases) {
        const std::string why = StderrOf([&] {
            FT_HANDLE h = 0;
            if (!c.asAnotherUser || geteuid() != 0) {
                // Mode 0 shuts out even the owner, as long as that is not root.
                if (c.asAnotherUser)
                    chmod(file, 0);
                EXPECT_EQ(FT_OpenEx(const_cast<char*>(c.serial.c_str()), FT_OPEN_BY_SERIAL_NUMBER, &h),
                          FT_DEVICE_NOT_OPENED);
                return;
            }
            // Root may open any file: the open runs as nobody instead.
            const pid_t child = fork();
            if (child == 0) {
                // The group is changed first, because the process may no longer do so once it has
                // given up root.
                const bool asNobody = setgid(65534) == 0 && setuid(65534) == 0;
                // The child reports through its exit status, as a failed EXPECT there would not
                // reach the parent. _exit keeps it from running the test program's own exit
                // handlers.
                _exit(asNobody &&
                              FT_OpenEx(const_cast<char*>(c.serial.c_str()), FT_OPEN_BY_SERIAL_NUMBER, &h) ==
                                  FT_DEVICE_NOT_OPENED
                          ? 0
                          : 1);
            }
            int status = -1;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the open as nobody";
        });
        EXPECT_THAT(why, testing::StartsWith(c.firstLine));
        EXPECT_THAT(why, testing::HasSubstr(c.hint)) << c.firstLine;
    }
    unlink(file);
}

TEST_F(SerialBackend, PortsSharingAUsbSerialNumberOpenThePortListed)
{
    // Different firmware versions make the parameters reply tell which port was really opened.
    EmulatorProcess portA({"--firmware", "1.1"});
    EmulatorProcess portB({"--firmware", "2.2"});
    ASSERT_FALSE(portA.Path().empty()) << portA.Error();
    ASSERT_FALSE(portB.Path().empty()) << portB.Error();
    // Two ports of one multi-port chip, as USB enumeration would find them.
    const std::vector<SerialPortInfo> found{{portA.Path(), "FT4232X", "Quad RS232-HS"},
                                            {portB.Path(), "FT4232X", "Quad RS232-HS"}};
    // Supplies the port list directly instead of through LUMIVANE_DEVICES. The lambda holds its
    // own copy of the list, so the backend does not depend on this local variable.
    FtUseBackendForTests(ftd2xx::MakeSerialBackend([found](std::vector<SerialPortInfo>& ports) {
        ports = found;
        return FT_STATUS{FT_OK};
    }));
    ASSERT_EQ(Serials(), (std::vector<std::string>{"FT4232XA", "FT4232XB"}));
    // The second port is opened first: an open that took the first port with the shared number
    // would answer with firmware 1.1.
    const FT_HANDLE b = Open("FT4232XB");
    ExpectParametersExchange(b, ParametersReplyWithFirmware(2, 2));
    const FT_HANDLE a = Open("FT4232XA");
    ExpectParametersExchange(a, ParametersReplyWithFirmware(1, 1));
}

TEST_F(SerialBackend, APortNamedLikeAStandInAndTheStandInOpenTheirOwnPorts)
{
    EmulatorProcess portA({"--firmware", "1.1"});
    EmulatorProcess portB({"--firmware", "2.2"});
    ASSERT_FALSE(portA.Path().empty()) << portA.Error();
    ASSERT_FALSE(portB.Path().empty()) << portB.Error();
    char dir[] = "/tmp/lumivane-ports-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const auto folder = std::filesystem::current_path();
    // The bare name PORT1 is a relative path and is found only from this directory. The working
    // directory belongs to the whole process, so the old one is kept for restoring.
    std::filesystem::current_path(dir);
    // A path too long to be its own serial number, and a port named PORT1.
    const std::string longPath = std::string(dir) + "/dmx-interface";
    ASSERT_EQ(symlink(portA.Path().c_str(), longPath.c_str()), 0);
    ASSERT_EQ(symlink(portB.Path().c_str(), "PORT1"), 0);

    UseDevices(longPath + ",PORT1");
    const std::vector<std::string> serials = Serials();
    // The long path comes first but cannot be PORT1, since a listed port bears that name itself;
    // it becomes PORT2.
    ASSERT_EQ(serials, (std::vector<std::string>{"PORT2", "PORT1"}));
    const FT_HANDLE b = Open("PORT1");
    ExpectParametersExchange(b, ParametersReplyWithFirmware(2, 2));
    const FT_HANDLE a = Open("PORT2");
    ExpectParametersExchange(a, ParametersReplyWithFirmware(1, 1));

    FtResetBackendForTests();
    // Leaves the directory before deleting it. remove_all deletes the links, not the terminals
    // they point to.
    std::filesystem::current_path(folder);
    std::filesystem::remove_all(dir);
}
