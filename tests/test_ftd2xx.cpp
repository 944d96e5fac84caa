// The FT_* calls: backend choice from LUMIVANE_DEVICES, listing once per
// discovery, the serial numbers and order of serial ports, and the emulated
// interfaces end to end.
#include "ftd2xx/ftd2xx.h"

#include "ftd2xx/BackendSelect.h"
#include "ftd2xx/PortNaming.h"
#include "os/UsbInstanceId.h"
#include "os/UsbProductName.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/WireFrames.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const std::string VirtualDescription = "Lumivane virtual DMX interface";
// Fills buffers before a call, so a test can tell bytes the call wrote from bytes it left alone.
// It differs from the terminating zero and from the ASCII characters in the expected texts.
constexpr std::uint8_t Unwritten = 0xAA;

// The chosen backend, its device list and the open handles are state shared by the whole process.
// Tests therefore choose their devices first, and the reset in TearDown keeps that state from
// reaching the next test. The environment variable itself keeps its last value.
class FtCalls : public testing::Test {
protected:
    static void UseDevices(const char* value)
    {
#ifdef _WIN32
        // An empty value removes the variable here, while setenv below leaves it set but empty.
        // The USB enumeration test passes "" and needs both to lead to the same backend.
        _putenv_s("LUMIVANE_DEVICES", value);
#else
        setenv("LUMIVANE_DEVICES", value, 1);
#endif
        // Comes after the variable is set: a backend chosen earlier would otherwise go on
        // answering with the old devices.
        FtResetBackendForTests();
    }
    void TearDown() override
    {
        // Also closes the devices a test left open, so tests may end without FT_Close.
        FtResetBackendForTests();
    }
};

// A count query makes the backend list its devices afresh. The index queries and opens that follow
// work on that list, so a needless Count() in a test changes what the test measures.
DWORD Count()
{
    // An unlikely count, so a call that answers FT_OK without storing a number shows up as a wrong
    // result.
    DWORD n = 12345;
    EXPECT_EQ(FT_ListDevices(&n, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    return n;
}

// With FT_LIST_BY_INDEX the first argument carries the index itself in place of an address. Going
// through uintptr_t widens the 32-bit DWORD to pointer size before the cast.
void* IndexArg(DWORD index)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(index));
}

// Text of device `index` (FT_OPEN_BY_SERIAL_NUMBER or _DESCRIPTION), read
// through a buffer of `size` bytes up to its first zero byte.
std::string Listed(DWORD index, DWORD what, std::size_t size)
{
    std::vector<char> buffer(size, static_cast<char>(Unwritten));
    EXPECT_EQ(FT_ListDevices(IndexArg(index), buffer.data(), DWORD{FT_LIST_BY_INDEX} | what), FT_OK);
    // A text as long as the buffer has no terminating zero, as with a 16-byte serial number. The
    // bound keeps the search inside the buffer.
    return std::string(buffer.data(), strnlen(buffer.data(), size));
}

std::vector<std::string> Serials()
{
    std::vector<std::string> serials;
    // Count() runs once, in the loop's initialiser; in the condition it would take a new list on
    // each round.
    for (DWORD i = 0, n = Count(); i < n; ++i)
        serials.push_back(Listed(i, FT_OPEN_BY_SERIAL_NUMBER, FT_SERIAL_NUMBER_SIZE));
    return serials;
}

// Returns 0 when the open fails, because h then keeps its start value. The EXPECT_EQ records the
// failure but lets the test go on, so callers that need a device check for 0.
FT_HANDLE Open(const std::string& serial)
{
    FT_HANDLE h = 0;
    EXPECT_EQ(FT_OpenEx(const_cast<char*>(serial.c_str()), FT_OPEN_BY_SERIAL_NUMBER, &h), FT_OK) << serial;
    return h;
}

// The ASSERT macros return only from this helper. A failed write marks the test as failed, but the
// test body carries on with its next line.
void Write(FT_HANDLE h, Bytes bytes)
{
    DWORD written = 0;
    ASSERT_EQ(FT_Write(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written), FT_OK);
    ASSERT_EQ(written, bytes.size());
}

// Waits for up to `count` bytes and returns what arrived: a read that times out gives a shorter or
// empty result and still expects FT_OK. EXPECT_EQ is used because ASSERT_EQ can't stand in a
// function that returns a value.
Bytes Read(FT_HANDLE h, DWORD count)
{
    Bytes buffer(count);
    DWORD got = 0;
    EXPECT_EQ(FT_Read(h, buffer.data(), count, &got), FT_OK);
    buffer.resize(got);
    return buffer;
}

DWORD Queued(FT_HANDLE h)
{
    DWORD n = 0;
    EXPECT_EQ(FT_GetQueueStatus(h, &n), FT_OK);
    return n;
}

// Polls the queue until `count` bytes wait, within a generous bound.
bool WaitForQueued(FT_HANDLE h, DWORD count)
{
    // The steady clock keeps the bound right even if the system time is changed during the wait.
    const auto deadline = Clock::now() + 10s;
    while (Queued(h) < count) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

} // namespace

TEST_F(FtCalls, VirtualListsEachInterfaceBySerialNumberAndDescription)
{
    // The number after the colon sets how many interfaces there are, and the bare word means one.
    // A count that isn't a number gives an empty list, not the default of one.
    const struct {
        const char* setting;
        std::vector<std::string> serials;
    } cases[] = {
        {"virtual", {"VIRT0001"}},
        {"virtual:2", {"VIRT0001", "VIRT0002"}},
        {"virtual:0", {}},
        {"virtual:two", {}},
    };
    for (const auto& c : cases) {
        UseDevices(c.setting);
        EXPECT_EQ(Serials(), c.serials) << c.setting;
        for (DWORD i = 0; i < c.serials.size(); ++i)
            EXPECT_EQ(Listed(i, FT_OPEN_BY_DESCRIPTION, FT_DESCRIPTION_SIZE), VirtualDescription) << c.setting;
        char buffer[FT_DESCRIPTION_SIZE];
        // The index equal to the count is the first one past the end. For the empty lists this is
        // index 0.
        const auto past = IndexArg(static_cast<DWORD>(c.serials.size()));
        EXPECT_EQ(FT_ListDevices(past, buffer, DWORD{FT_LIST_BY_INDEX} | FT_OPEN_BY_SERIAL_NUMBER),
                  FT_DEVICE_NOT_FOUND);
        EXPECT_EQ(FT_ListDevices(past, buffer, DWORD{FT_LIST_BY_INDEX} | FT_OPEN_BY_DESCRIPTION), FT_DEVICE_NOT_FOUND);
    }
}

TEST_F(FtCalls, ListingFillsOnlyItsBufferWithAZeroWhenTheTextIsShorter)
{
    // Exactly as long as the serial number buffer: the text fits whole but leaves no room for a
    // zero.
    const std::string path16 = "/tmp/exactly16by";
    // 5 + 65 = 70 characters, more than a description holds, so only its first FT_DESCRIPTION_SIZE
    // characters are expected.
    const std::string path70 = "/tmp/" + std::string(65, 'd');
    UseDevices(("/dev/ttyUSB5," + path16 + "," + path70).c_str());
    const struct {
        DWORD index;
        DWORD what;
        std::size_t size;
        std::string text;
    } cases[] = {
        {0, FT_OPEN_BY_SERIAL_NUMBER, FT_SERIAL_NUMBER_SIZE, "/dev/ttyUSB5"},
        {1, FT_OPEN_BY_SERIAL_NUMBER, FT_SERIAL_NUMBER_SIZE, path16},
        {2, FT_OPEN_BY_DESCRIPTION, FT_DESCRIPTION_SIZE, path70.substr(0, FT_DESCRIPTION_SIZE)},
    };
    for (const auto& c : cases) {
        // One guard byte behind the buffer.
        std::vector<std::uint8_t> buffer(c.size + 1, Unwritten);
        ASSERT_EQ(FT_ListDevices(IndexArg(c.index), buffer.data(), DWORD{FT_LIST_BY_INDEX} | c.what), FT_OK);
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(c.text.size())), c.text);
        // For "/dev/ttyUSB5", 12 characters in 16 bytes, byte 12 must be zero and byte 13 still
        // 0xAA: one zero ends the text and the rest isn't padded. If the text were one byte short
        // of the size, the second check would fall on the guard byte, which is still inside the
        // vector.
        if (c.text.size() < c.size) {
            EXPECT_EQ(buffer[c.text.size()], 0) << c.text;
            EXPECT_EQ(buffer[c.text.size() + 1], Unwritten) << c.text;
        }
        EXPECT_EQ(buffer[c.size], Unwritten) << c.text << ": written past the buffer";
    }
}

TEST_F(FtCalls, NamedPortsWithoutAUsbSerialNumberGetStandIns)
{
    // A path of up to 16 bytes serves as the serial number itself. A longer one gets PORT and its
    // position in the list, counted from 1, so the 17-byte path in second place becomes PORT2.
    // Empty entries between commas are dropped.
    const struct {
        const char* setting;
        std::vector<std::string> serials;
    } cases[] = {
        {"/dev/ttyUSB7,/nonexistent/a-path-longer-than-16,/dev/pts/99", {"/dev/ttyUSB7", "PORT2", "/dev/pts/99"}},
        {"/tmp/exactly16by,/tmp/exactly17byt", {"/tmp/exactly16by", "PORT2"}},
        {",/a,,/b,", {"/a", "/b"}},
    };
    for (const auto& c : cases) {
        UseDevices(c.setting);
        EXPECT_EQ(Serials(), c.serials) << c.setting;
    }
    UseDevices("/nonexistent/a-path-longer-than-16");
    EXPECT_EQ(Listed(0, FT_OPEN_BY_DESCRIPTION, FT_DESCRIPTION_SIZE), "/nonexistent/a-path-longer-than-16");
}

TEST_F(FtCalls, OpenAnswersNotFoundForUnknownAndNotOpenedForUnusableDevices)
{
    // The random number keeps test runs that share the temporary directory from using the same
    // file.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("lumivane-not-a-tty-" + std::to_string(std::random_device()())))
            .string();
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before it is used.
    std::ofstream(file) << "x";
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    // Neither path can be opened as a port, yet both are listed: listing doesn't try the ports.
    // That is what separates "not opened" from "not found" below.
    UseDevices(("/nonexist/ttyQ0," + file).c_str());
    const std::string standIn = Serials().at(1); // the file's path is too long: PORT2
    struct Case {
        const char* name;
        std::string serial;
        FT_STATUS status;
    };
    const Case cases[] = {
        {"unknown serial number", "/dev/ttyQ9", FT_DEVICE_NOT_FOUND},
        {"missing port", "/nonexist/ttyQ0", FT_DEVICE_NOT_OPENED},
        {"not a terminal", standIn, FT_DEVICE_NOT_OPENED},
    };
    for (const auto& c : cases) {
        // A recognisable value, to show that a failed open leaves the caller's variable untouched.
        FT_HANDLE h = 777;
        EXPECT_EQ(FT_OpenEx(const_cast<char*>(c.serial.c_str()), FT_OPEN_BY_SERIAL_NUMBER, &h), c.status) << c.name;
        EXPECT_EQ(h, 777u) << c.name << ": a failed open hands out no handle";
    }
    std::filesystem::remove(file);

    UseDevices("virtual:1");
    FT_HANDLE h = 0;
    EXPECT_EQ(FT_OpenEx(const_cast<char*>("VIRT0002"), FT_OPEN_BY_SERIAL_NUMBER, &h), FT_DEVICE_NOT_FOUND);
    const FT_HANDLE first = Open("VIRT0001");
    EXPECT_EQ(FT_OpenEx(const_cast<char*>("VIRT0001"), FT_OPEN_BY_SERIAL_NUMBER, &h), FT_DEVICE_NOT_OPENED)
        << "an interface opens once at a time";
    EXPECT_EQ(FT_Close(first), FT_OK);
    // Closing frees the interface for another open. This handle stays open until TearDown.
    EXPECT_NE(Open("VIRT0001"), 0u);
}

TEST_F(FtCalls, VirtualInterfaceAnswersGetParameters)
{
    UseDevices("virtual:2");
    // Opens the second of two interfaces, so choosing by serial number is tested and not just
    // taking the first.
    const FT_HANDLE h = Open("VIRT0002");
    ASSERT_NE(h, 0u);
    ASSERT_EQ(FT_ResetDevice(h), FT_OK);
    ASSERT_EQ(FT_SetTimeouts(h, 2000, 2000), FT_OK);
    Write(h, GetParameters);
    // Asks for exactly the length of the reply, so the read can end without running into its
    // timeout, and the empty queue afterwards shows that nothing more was sent.
    EXPECT_EQ(Read(h, 10), DefaultParametersReply);
    EXPECT_EQ(Queued(h), 0u);
}

TEST_F(FtCalls, ReadThatTimesOutReturnsWhatCameWithOk)
{
    UseDevices("virtual");
    const FT_HANDLE h = Open("VIRT0001");
    // First with the default timeouts, which must end the read by themselves.
    for (const bool setTimeouts : {false, true}) {
        if (setTimeouts) {
            ASSERT_EQ(FT_SetTimeouts(h, 100, 100), FT_OK);
        }
        Write(h, GetParameters);
        const auto start = Clock::now();
        // Wants far more bytes than the reply has, so only the timeout can end this read.
        EXPECT_EQ(Read(h, 65536), DefaultParametersReply);
        const auto waited = Clock::now() - start;
        // The lower bound is half of the 100 ms set in the second round, which leaves room for
        // timer inaccuracy.
        EXPECT_GE(waited, 50ms) << "returned before the timeout with fewer bytes than wanted";
        EXPECT_LT(waited, 10s);
        EXPECT_TRUE(Read(h, 65536).empty());
    }
}

TEST_F(FtCalls, ReceiveDmxFillsTheQueueWithPacketsAndResetEmptiesIt)
{
    UseDevices("virtual");
    const FT_HANDLE h = Open("VIRT0001");
    ASSERT_EQ(FT_SetTimeouts(h, 100, 100), FT_OK);
    // Bytes 0 to 5 come before the channels, bytes 6 to 517 hold channels 1 to 512, and byte 518
    // ends the packet: 519 in all.
    constexpr DWORD PacketSize = 7 + 512;
    Write(h, ReceiveDmx);
    ASSERT_TRUE(WaitForQueued(h, 2 * PacketSize)) << "no packets within ten seconds";
    Write(h, OutputOnly); // the model stops at once: no packet after this one

    const Bytes first = Read(h, PacketSize);
    const Bytes second = Read(h, PacketSize);
    ASSERT_EQ(first.size(), PacketSize);
    ASSERT_EQ(second.size(), PacketSize);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 6), (Bytes{0x7E, 0x05, 0x02, 0x02, 0x00, 0x00}));
    EXPECT_EQ(first.back(), 0xE7);
    // Channel n is at index 5 + n and each channel is one higher than the last, wrapping at 256.
    // If channel 1 is 250, channel 7 is 250 + 6 = 256, stored as 0. Channel 1 is the base and
    // isn't checked itself.
    for (int n = 2; n <= 512; ++n)
        ASSERT_EQ(first[5 + n], static_cast<std::uint8_t>(first[6] + n - 1)) << "channel " << n;
    EXPECT_EQ(second[6], static_cast<std::uint8_t>(first[6] + 1)) << "the next frame starts one higher";

    // Drops packets that arrived beyond the two already read. The read after it waits out its
    // timeout, which also shows that no further packet follows.
    ASSERT_EQ(FT_ResetDevice(h), FT_OK);
    EXPECT_EQ(Queued(h), 0u);
    EXPECT_TRUE(Read(h, 65536).empty());
}

TEST_F(FtCalls, ClosedAndNeverOpenedHandlesAreInvalid)
{
    UseDevices("virtual:2");
    // The handles reach their end in different ways: this one through FT_Close, `reopened` and
    // `other` through the backend reset while still open.
    const FT_HANDLE closed = Open("VIRT0001");
    ASSERT_EQ(FT_Close(closed), FT_OK);
    const FT_HANDLE reopened = Open("VIRT0001");
    EXPECT_NE(reopened, closed) << "a closed handle is never given out again";
    const FT_HANDLE other = Open("VIRT0002");
    FtResetBackendForTests(); // closes every device, as at a new choice of backend

    unsigned char buffer[16] = {};
    DWORD n = 0;
    // Wrapped in one signature so that every handle below goes through the same calls. A handle
    // must be refused before the device is touched, whatever the call.
    const std::function<FT_STATUS(FT_HANDLE)> calls[] = {
        [](FT_HANDLE h) { return FT_Close(h); },
        [&](FT_HANDLE h) { return FT_Read(h, buffer, sizeof buffer, &n); },
        [&](FT_HANDLE h) { return FT_Write(h, buffer, sizeof buffer, &n); },
        [](FT_HANDLE h) { return FT_ResetDevice(h); },
        [](FT_HANDLE h) { return FT_SetTimeouts(h, 100, 100); },
        [&](FT_HANDLE h) { return FT_GetQueueStatus(h, &n); },
    };
    for (const FT_HANDLE h : {FT_HANDLE{0}, FT_HANDLE{12345}, closed, reopened, other}) {
        for (std::size_t i = 0; i < std::size(calls); ++i)
            EXPECT_EQ(calls[i](h), FT_INVALID_HANDLE) << "handle " << h << ", call " << i;
    }
}

TEST_F(FtCalls, UsbEnumerationListsWhatIsAttached)
{
    // The result depends on the machine, so the test checks only what holds for any list: an index
    // past the end is refused and each listed device has both texts.
    UseDevices("");
    const DWORD n = Count();
    char beyond[FT_SERIAL_NUMBER_SIZE];
    // Stands before the skip, so something is checked even with no device attached.
    EXPECT_EQ(FT_ListDevices(IndexArg(n), beyond, DWORD{FT_LIST_BY_INDEX} | FT_OPEN_BY_SERIAL_NUMBER),
              FT_DEVICE_NOT_FOUND);
    if (n == 0)
        GTEST_SKIP() << "no USB interface attached: nothing listed to look at";
    for (DWORD i = 0; i < n; ++i) {
        EXPECT_FALSE(Listed(i, FT_OPEN_BY_SERIAL_NUMBER, FT_SERIAL_NUMBER_SIZE).empty()) << "device " << i;
        EXPECT_FALSE(Listed(i, FT_OPEN_BY_DESCRIPTION, FT_DESCRIPTION_SIZE).empty()) << "device " << i;
    }
}

TEST(PortNaming, EveryPortGetsASerialNumberOfItsOwn)
{
    const std::string long17 = "/dev/serial/by-17";
    const struct {
        const char* name;
        std::vector<SerialPortInfo> ports;
        std::vector<std::string> serials;
    } cases[] = {
        {"distinct USB serial numbers stay as they are",
         {{"/dev/ttyUSB0", "FTA1", "p"}, {"/dev/ttyUSB1", "FTB2", "p"}},
         {"FTA1", "FTB2"}},
        {"the ports of a multi-port chip get its letters in list order",
         {{"/dev/ttyUSB3", "FT4232X", "q"},
          {"/dev/ttyUSB4", "FT4232X", "q"},
          {"/dev/ttyUSB5", "FT4232X", "q"},
          {"/dev/ttyUSB6", "FT4232X", "q"},
          {"/dev/ttyUSB7", "OTHER", "p"}},
         {"FT4232XA", "FT4232XB", "FT4232XC", "FT4232XD", "OTHER"}},
        {"a shared serial number without room for a letter gives stand-ins",
         {{"/dev/ttyUSB0", "SIXTEEN-BYTES-01", "p"}, {"/dev/ttyUSB1", "SIXTEEN-BYTES-01", "p"}},
         {"PORT1", "PORT2"}},
        {"serial numbers equal in their first 16 bytes are shared",
         {{"/dev/ttyUSB0", "SIXTEEN-BYTES-01-x", "p"}, {"/dev/ttyUSB1", "SIXTEEN-BYTES-01-y", "p"}},
         {"PORT1", "PORT2"}},
        {"a port named like a stand-in keeps its name, the stand-in moves on",
         {{long17, "", ""}, {"PORT1", "", ""}},
         {"PORT2", "PORT1"}},
        {"a USB serial number like a stand-in keeps it too",
         {{long17, "", ""}, {long17 + "b", "", ""}, {"/dev/ttyUSB2", "PORT2", "p"}},
         {"PORT1", "PORT3", "PORT2"}},
        {"a letter that makes another device's serial number: the first keeps it",
         {{"/dev/ttyUSB0", "ABA", "p"}, {"/dev/ttyUSB1", "AB", "p"}, {"/dev/ttyUSB2", "AB", "p"}},
         {"ABA", "PORT2", "ABB"}},
        {"a path named twice is one name", {{"/dev/pts/4", "", ""}, {"/dev/pts/4", "", ""}}, {"/dev/pts/4", "PORT2"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> serials = ftd2xx::UniqueSerialNumbers(c.ports);
        EXPECT_EQ(serials, c.serials) << c.name;
        // A program opens a device by a serial number it got from a listing, so the same ports
        // must get the same names each time.
        EXPECT_EQ(ftd2xx::UniqueSerialNumbers(c.ports), serials) << c.name << ": not the same at the next listing";
    }
}

TEST(PortNaming, PathsSortNaturally)
{
    std::vector<std::string> paths{"/dev/ttyUSB10", "/dev/ttyUSB2",   "/dev/ttyACM1", "/dev/ttyUSB1",
                                   "/dev/ttyUSB02", "/dev/ttyUSB100", "/dev/ttyUSB9", "/dev/ttyUSB"};
    std::sort(paths.begin(), paths.end(),
              [](const std::string& a, const std::string& b) { return ftd2xx::NaturalLess(a, b); });
    // Runs of digits compare by value, so 9 comes before 10 and 100 comes last. "02" and "2" have
    // equal value and still need a fixed order: the one with the leading zero goes first.
    EXPECT_EQ(paths,
              (std::vector<std::string>{"/dev/ttyACM1", "/dev/ttyUSB", "/dev/ttyUSB1", "/dev/ttyUSB02", "/dev/ttyUSB2",
                                        "/dev/ttyUSB9", "/dev/ttyUSB10", "/dev/ttyUSB100"}));
    // std::sort requires that no element is less than itself; a comparison that breaks this is
    // undefined behaviour.
    EXPECT_FALSE(ftd2xx::NaturalLess("/dev/ttyUSB2", "/dev/ttyUSB2"));
}

namespace {

// The emulated interfaces, counting how often they are listed.
class CountingBackend final : public ftd2xx::Backend {
public:
    // Keeps a reference to the caller's counter, which must outlive the last List call. The test
    // can so read the count after ownership of the backend has moved away.
    CountingBackend(unsigned count, int& lists) : FInner(ftd2xx::MakeVirtualBackend(count)), FLists(lists) {}
    FT_STATUS List(std::vector<ftd2xx::DeviceEntry>& devices) override
    {
        ++FLists;
        return FInner->List(devices);
    }
    std::unique_ptr<ftd2xx::Device> Open(const ftd2xx::DeviceEntry& device) override { return FInner->Open(device); }

private:
    std::unique_ptr<ftd2xx::Backend> FInner;
    int& FLists;
};

} // namespace

TEST_F(FtCalls, ADiscoveryListsTheDevicesOnce)
{
    int lists = 0;
    // With 500 devices the loop makes 1000 index queries, and all of them plus the open must be
    // served from the one list that Count() took.
    FtUseBackendForTests(std::make_unique<CountingBackend>(500, lists));
    const DWORD n = Count();
    ASSERT_EQ(n, 500u);
    for (DWORD i = 0; i < n; ++i) {
        Listed(i, FT_OPEN_BY_SERIAL_NUMBER, FT_SERIAL_NUMBER_SIZE);
        Listed(i, FT_OPEN_BY_DESCRIPTION, FT_DESCRIPTION_SIZE);
    }
    const FT_HANDLE h = Open("VIRT0500");
    EXPECT_EQ(lists, 1) << "the queries by index and the open list again";
    EXPECT_EQ(FT_Close(h), FT_OK);
    Count();
    EXPECT_EQ(lists, 2) << "a count query takes a fresh list";

    FtUseBackendForTests(std::make_unique<CountingBackend>(2, lists));
    // Both backends count into the same variable, so it starts again from zero for the second
    // part.
    lists = 0;
    // Opens before any count query, so the open itself has to take the list, and the index query
    // after it uses the same one.
    const FT_HANDLE first = Open("VIRT0002");
    EXPECT_EQ(Listed(0, FT_OPEN_BY_SERIAL_NUMBER, FT_SERIAL_NUMBER_SIZE), "VIRT0001");
    EXPECT_EQ(lists, 1) << "without a count query, the first call takes the list";
    EXPECT_EQ(FT_Close(first), FT_OK);
}

TEST(UsbInstanceId, GivesTheVendorAndTheDevicesOwnSerialNumber)
{
    // The vendor is read as hexadecimal and letter case doesn't matter in the prefix, while the
    // serial number keeps its case. In the VCPBUS form the port letter at the end is cut off:
    // A1B2C3D4A gives A1B2C3D4. A vendor of -1 means the text isn't a complete USB id, which
    // includes one without an instance part even though its vendor could be read.
    const struct {
        const char* id;
        int vendorId;
        const char* serialNumber;
    } cases[] = {
        {"USB\\VID_0403&PID_6001\\A1B2C3D4", 0x0403, "A1B2C3D4"},
        {"usb\\vid_0403&pid_6001\\a1b2", 0x0403, "a1b2"},
        {"VCPBUS\\VID_0403+PID_6001+A1B2C3D4A\\0000", 0x0403, "A1B2C3D4"},
        {"VCPBUS\\VID_0403+PID_6001\\0000", 0x0403, ""},
        {"USB\\VID_067B&PID_2303\\5&2C1E7E4&0&2", 0x067B, ""}, // made up by the system: no serial number
        {"ACPI\\PNP0501\\1", -1, ""},
        {"USB\\VID_04\\X", -1, ""},
        {"USB\\VID_0403&PID_6001", -1, ""},
        {"", -1, ""},
    };
    for (const auto& c : cases) {
        const UsbInstanceId id = ParseUsbInstanceId(c.id);
        EXPECT_EQ(id.vendorId, c.vendorId) << c.id;
        EXPECT_EQ(id.serialNumber, c.serialNumber) << c.id;
    }
}

TEST(UsbProductName, IsTheProductTheDeviceReportsElseThePortsFriendlyName)
{
    // A reported name made only of spaces counts as missing, so the friendly name takes its place.
    // With both empty the result is empty too.
    const struct {
        const char* busReported;
        const char* friendly;
        const char* product;
    } cases[] = {
        {"USBDMX Pro", "USB Serial Port (COM5)", "USBDMX Pro"},
        {"", "USB Serial Port (COM5)", "USB Serial Port (COM5)"},
        {"   ", "USB Serial Port (COM5)", "USB Serial Port (COM5)"},
        {"USBDMX Pro", "", "USBDMX Pro"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UsbProductName(c.busReported, c.friendly), c.product)
            << "\"" << c.busReported << "\", \"" << c.friendly << "\"";
}
