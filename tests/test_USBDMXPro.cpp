// The interface protocol against a scripted device and a recording view:
// exchange, discovery, opening, and the decoding of received DMX packets.
#include "fakes/FakeFtd2xx.h"
#include "support/CoreState.h"
#include "support/DialogRecorder.h"
#include "support/DmxPackets.h"
#include "windowprotocol/DmxDecode.h"
#include "windowprotocol/ProtocolView.h"
#include "base/SysUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using FakeFtd2xx::Call;

namespace {

using Lines = std::vector<std::string>;

std::string Utf8(const UnicodeString& text)
{
    return UiToUtf8(text);
}

// Records what the protocol shows, as the window would show it; a turn of
// the event loop is counted and may run a test's action.
class RecordingView : public TProtocolView {
public:
    // The log is kept as UTF-8 so that tests can compare it with plain string literals.
    void AddLogLine(const UnicodeString& line) override { Log.push_back(Utf8(line)); }
    // Adding an item also selects it, so after n devices the selection is n - 1. Discovery tests
    // rely on this to see which device ended up chosen.
    void AddDeviceListItem(const UnicodeString& item) override
    {
        Devices.push_back(Utf8(item));
        Selected = static_cast<int>(Devices.size()) - 1;
    }
    int ChannelCountValue() override { return ChannelCount; }
    // The turn is counted before the action runs, so an action that reads Turns already sees its
    // own turn included.
    void ProcessMessages() override
    {
        ++Turns;
        if (OnTurn)
            OnTurn();
    }

    Lines Log;
    Lines Devices;
    // -1 means that nothing is selected. It stays so when discovery adds no item.
    int Selected = -1;
    int ChannelCount = 0;
    int Turns = 0;
    std::function<void()> OnTurn;
};

// Builds a byte string from ints, so values above 0x7F need no cast at the call. Appending one
// byte at a time keeps zero bytes, which a C string literal would end at.
ByteString Bytes(std::initializer_list<int> values)
{
    ByteString s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

// The data bytes are firmware low and high, break, mark and rate. 44, 1, 11, 12, 40 is therefore
// logged as firmware 1.44, break 11, mark 12, frame 40.
const ByteString ParametersReply = ParametersMessage({44, 1, 11, 12, 40});

class Widget : public ::testing::Test {
protected:
    // Tests that loop over cases call TearDown and SetUp by hand to give each case a fresh device
    // list, core state and view, so both have to stand being run several times in one test.
    void SetUp() override
    {
        FakeFtd2xx::Reset();
        ResetCoreState();
        // Assigning a new view empties the log and device list, and also drops an OnTurn action
        // whose captured locals may be gone.
        View = RecordingView();
        SetProtocolView(&View);
    }
    // The protocol holds a bare pointer to the fixture's member, so it is taken away before the
    // fixture is destroyed.
    void TearDown() override { SetProtocolView(nullptr); }
    const Lines& Log() const { return View.Log; }
    // Opens the device directly instead of through OpenInterface, so no messages have been
    // exchanged and InterfaceOpen is not set here. Clearing the recorded calls lets a test compare
    // the whole call list with its own exchange.
    void OpenDevice()
    {
        FakeFtd2xx::AddDevice("LV000001", "DMX interface");
        ASSERT_EQ(Open_USB_Device_By_Serial_Number("LV000001"), FT_OK);
        FakeFtd2xx::ClearCalls();
    }
    // True when `run` gave the event loop a turn.
    template <class F>
    bool TurnHappenedDuring(F run)
    {
        // Compares the counter before and after instead of expecting zero, so turns from earlier
        // steps in the same test do not matter.
        const int before = View.Turns;
        run();
        return View.Turns != before;
    }

    RecordingView View;
};

} // namespace

// ---- decoding -----------------------------------------------------------------

TEST(HexDump, TwoUpperCaseDigitsAndASpacePerByteAndAnUnderscoreAfterEvery50th)
{
    struct Case {
        ByteString in;
        std::string out;
    } cases[] = {
        {"", ""},
        {Bytes({0x00}), "00 "},
        {Bytes({0x0F, 0xAB, 0xFF}), "0F AB FF "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexDump(c.in), c.out);

    std::string fifty;
    for (int i = 1; i <= 50; ++i) {
        // Two digits, the space and the terminating zero fill the four characters exactly.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", i);
        fifty += hex;
    }
    EXPECT_EQ(HexDump(Counting(50)), fifty + "_");
    // The underscore takes no space of its own: byte 51 (0x33) follows it directly.
    EXPECT_EQ(HexDump(Counting(52)), fifty + "_33 34 ");
    const std::string hundred = HexDump(Counting(100));
    // 100 bytes at three characters make 300, plus one underscore after byte 50 and one after byte
    // 100. The first underscore sits at index 50 * 3 = 150, and the second ends the string.
    EXPECT_EQ(hundred.size(), 302u);
    EXPECT_EQ(hundred.substr(150, 4), "_33 ");
    EXPECT_EQ(hundred.back(), '_');
}

// The count from the view is an upper limit, and the frame's own length is the other: 512 slots
// with the box at 256 show 256, while 256 slots with the box at 270 show 256 and not the end byte
// or the message behind it. Frames with a receive error or a start code other than 0 are passed
// over in favour of a later good one. Slots that look like a message header do not start a new
// frame, because the frame's length decides where it ends.
TEST_F(Widget, SnapshotLineShowsExactlyTheSlotsOfTheFirstFrameOfLevels)
{
    const ByteString nextMessage = ParametersReply;
    struct Case {
        const char* what;
        ByteString reply;
        int count;
        ByteString slots;
    } cases[] = {
        {"24 slots", Packet(Counting(24)), 256, Counting(24)},
        {"192 slots", Packet(Counting(192)), 256, Counting(192)},
        {"0 slots", Packet(""), 256, ""},
        {"256 slots", Packet(Counting(256)), 256, Counting(256)},
        {"512 slots, the box at 256", Packet(Counting(512)), 256, Counting(256)},
        {"512 slots, the box at 512", Packet(Counting(512)), 512, Counting(512)},
        {"256 slots, the box at 270: no end byte, no next message", Packet(Counting(256)) + nextMessage, 270,
         Counting(256)},
        {"52 slots: an underscore after the 50th", Packet(Counting(52)), 52, Counting(52)},
        {"the box at 0", Packet(Counting(5)), 0, ""},
        {"two frames: the first", Packet(Counting(3)) + Packet(Counting(3, 9)), 3, Counting(3)},
        {"a frame with a receive error, then a good one", Packet(Counting(3, 0x40), 4) + Packet(Counting(3)), 3,
         Counting(3)},
        {"a frame of start code CC, then one of levels", Packet(Counting(3, 0x40), 0, 0xCC) + Packet(Counting(3)), 3,
         Counting(3)},
        {"the frame's slots hold 7E 05 02", Packet(Bytes({0x7E, 0x05, 0x02, 0x02, 0x00, 0x00})) + Packet(Counting(6)),
         6, Bytes({0x7E, 0x05, 0x02, 0x02, 0x00, 0x00})},
        {"after a parameters reply and noise", ParametersReply + Bytes({0x00, 0x7E, 0x11}) + Packet(Counting(2)), 4,
         Counting(2)},
        {"a whole frame, then one cut short", Packet(Counting(2)) + Packet(Counting(9, 7)).substr(0, 9), 9,
         Counting(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one view, so the log is emptied to let the comparison cover the whole of
        // it.
        View.Log.clear();
        View.ChannelCount = c.count;
        AppendDmxInLine(c.reply);
        // A good frame with no slots to show still logs the prefix with an empty dump. That sets
        // it apart from a reply without levels, which gets a line giving the reason.
        EXPECT_EQ(Log(), Lines{"DMX in: " + HexDump(c.slots)});
    }
}

// Fixes which reason wins when several apply. A frame with start code 0 and a receive error
// outranks a foreign start code, even one that came earlier; among reasons of the same kind the
// first is reported. So CC, then status 0x0A, then status 0x04 gives 0x0A. A frame that has both a
// foreign start code and a receive error counts as a foreign start code. Cut-off frames and other
// messages count as nothing received.
TEST_F(Widget, ASnapshotReplyWithoutLevelsLogsOneLineSayingWhy)
{
    const std::string none = "No DMX received.";
    struct Case {
        const char* what;
        ByteString reply;
        std::string line;
    } cases[] = {
        {"no bytes", "", none},
        {"a parameters reply", ParametersReply, none},
        {"noise", Bytes({0x00, 0x7E, 0x05, 0x02}), none},
        {"a frame cut short by the end of the read", Packet(Counting(10)).substr(0, 9), none},
        {"start code CC", Packet(Counting(512), 0, 0xCC), "No DMX levels received (start code 0xCC)."},
        {"start codes 17 and CC: the first", Packet(Counting(2), 0, 0x17) + Packet(Counting(2), 0, 0xCC),
         "No DMX levels received (start code 0x17)."},
        {"start code CC with a receive error", Packet(Counting(2), 1, 0xCC),
         "No DMX levels received (start code 0xCC)."},
        {"a receive error", Packet(Counting(24), 4), "No DMX levels received (receive status 0x04)."},
        {"start code CC, then start code 0 with a receive error",
         Packet(Counting(2), 0, 0xCC) + Packet(Counting(2), 0x0A) + Packet(Counting(2), 0x04),
         "No DMX levels received (receive status 0x0A)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        View.Log.clear();
        // As wide as the largest frame here, so the box cannot be the reason that no levels
        // appear.
        View.ChannelCount = 512;
        AppendDmxInLine(c.reply);
        EXPECT_EQ(Log(), Lines{c.line});
    }
}

// ---- exchange ---------------------------------------------------------------

TEST_F(Widget, ExchangeFramesThePayloadUnchanged)
{
    OpenDevice();
    SendWidgetMessage(OutputOnlyRequest);
    SendWidgetMessage(Bytes({0x07, 0x02, 0x00, 0x7E, 0xE7}));
    // The caller supplies label, two length bytes (low byte first) and data; the exchange adds
    // just 7E in front and E7 behind. The second payload has 7E and E7 as its data and goes out
    // without any escaping, since the length tells the receiver where the data ends.
    EXPECT_EQ(FakeFtd2xx::Written(),
              (std::vector<std::string>{Bytes({0x7E, 0x06, 0x01, 0x00, 0x00, 0xE7}),
                                        Bytes({0x7E, 0x07, 0x02, 0x00, 0x7E, 0xE7, 0xE7})}));
    const auto reads = FakeFtd2xx::CallsOf(Call::Read);
    ASSERT_EQ(reads.size(), 2u);
    // The read asks for a full 64 KiB whatever the device has waiting, so the length of the reply
    // need not be known beforehand.
    EXPECT_EQ(reads[0].Count, 65536u);
}

TEST_F(Widget, ExchangeOrderIsGateWriteTurnReadRouteTurn)
{
    OpenDevice();
    FakeFtd2xx::QueueRead(ParametersReply);
    std::vector<std::string> events;
    FakeFtd2xx::SetHook(Call::Write, [&](const auto&) { events.push_back("write"); });
    FakeFtd2xx::SetHook(Call::Read, [&](const auto&) { events.push_back("read"); });
    // The two turns are told apart by what came just before them. The one after the read also
    // checks LastReply, which proves that the reply was stored before the event loop could run
    // other code.
    View.OnTurn = [&] {
        if (events.back() == "write")
            events.push_back("turn 1");
        else
            events.push_back(LastReply == ParametersReply ? "turn 2 after routing" : "turn 2 early");
    };
    SendWidgetMessage(GetParametersRequest);
    EXPECT_EQ(events, (std::vector<std::string>{"write", "turn 1", "read", "turn 2 after routing"}));
    std::vector<Call> kinds;
    for (const auto& c : FakeFtd2xx::Calls())
        kinds.push_back(c.Kind);
    // The hooks do not record the queue status query, so the gate's place ahead of the write is
    // checked from the device's own call list.
    EXPECT_EQ(kinds, (std::vector<Call>{Call::GetQueueStatus, Call::Write, Call::Read}));
}

TEST_F(Widget, ExchangeWithoutAnOpenDeviceEndsAtTheGate)
{
    DialogRecorder dialogs;
    LastReply = "earlier";
    // Starts as true so that the false checked below must come from the call.
    bool routed = true;
    // The gate is the queue status query. With no open handle it fails, shows its dialog and ends
    // the exchange before the write and before the first turn, leaving the earlier reply in place.
    EXPECT_FALSE(TurnHappenedDuring([&] { routed = SendWidgetMessage(ReceiveDmxRequest); }));
    EXPECT_FALSE(routed);
    EXPECT_EQ(dialogs.Texts(), Lines{"FT_GetQueueStatus - Invalid handle..."});
    EXPECT_TRUE(FakeFtd2xx::Written().empty());
    EXPECT_EQ(LastReply, "earlier");
}

TEST_F(Widget, ExchangeThatReadsNothingLeavesLastReplyAndGivesNoSecondTurn)
{
    OpenDevice();
    LastReply = "earlier";
    // The hook notes how many turns had passed when the read began. One means the turn after the
    // write took place; the same number at the end means that an empty read is not followed by
    // another.
    int turnsAtRead = -1;
    FakeFtd2xx::SetHook(Call::Read, [&](const auto&) { turnsAtRead = View.Turns; });
    EXPECT_FALSE(SendWidgetMessage(ReceiveDmxRequest));
    EXPECT_EQ(turnsAtRead, 1);
    EXPECT_EQ(View.Turns, turnsAtRead);
    EXPECT_EQ(LastReply, "earlier");
}

TEST_F(Widget, AFailingWriteDoesNotEndTheExchange)
{
    OpenDevice();
    DialogRecorder dialogs;
    FakeFtd2xx::FailNext(Call::Write, FT_IO_ERROR);
    FakeFtd2xx::QueueRead("reply");
    // The result tells whether a reply was read and routed, not whether the write succeeded. The
    // failed write shows its dialog, then the read goes ahead and picks up the queued bytes.
    EXPECT_TRUE(SendWidgetMessage(ReceiveDmxRequest));
    EXPECT_EQ(dialogs.Texts(), Lines{"FT_Write - General IO error..."});
    EXPECT_EQ(LastReply, "reply");
}

TEST_F(Widget, RepliesGoToTheSnapshotLineWhileReadingSnapshot)
{
    OpenDevice();
    View.ChannelCount = 4;
    LastReply = "earlier";
    // While this flag is set, a reply goes to the log line and LastReply is left alone. The flag
    // decides, not the kind of request, and it still holds for the second exchange.
    ReadingSnapshot = true;
    FakeFtd2xx::QueueRead(Packet(Counting(4)));
    SendWidgetMessage(ReceiveDmxRequest);
    FakeFtd2xx::QueueRead(ParametersReply); // any reply is routed: this one holds no DMX
    SendWidgetMessage(OutputOnlyRequest);
    EXPECT_EQ(Log(), (Lines{"DMX in: 01 02 03 04 ", "No DMX received."}));
    EXPECT_EQ(LastReply, "earlier");
}

TEST_F(Widget, AFullBufferIsTakenWholeAndTheRestComesFirstNextTime)
{
    OpenDevice();
    // 70000 bytes are more than one read of 65536 can take. The markers sit on either side of the
    // cut, at indexes 65535 and 65536, so a byte lost or repeated there would be noticed. The
    // second read gets the remaining 4464.
    ByteString big(70000, '\x55');
    big[65535] = '\x01';
    big[65536] = '\x02';
    FakeFtd2xx::QueueRead(big);
    SendWidgetMessage(ReceiveDmxRequest);
    ASSERT_EQ(LastReply.size(), 65536u);
    EXPECT_EQ(LastReply.back(), '\x01');
    SendWidgetMessage(OutputOnlyRequest);
    ASSERT_EQ(LastReply.size(), 70000u - 65536u);
    EXPECT_EQ(LastReply.front(), '\x02');
}

// ---- discovery --------------------------------------------------------------

TEST_F(Widget, DiscoveryWithNoDeviceLogsTheMissingLineOnly)
{
    DialogRecorder dialogs;
    EnumerateInterfaces();
    // Finding no device is an ordinary outcome: it is told in the log, without a dialog.
    EXPECT_EQ(Log(), Lines{"DMX Interface missing! Could not find a valid DMX interface."});
    EXPECT_TRUE(View.Devices.empty());
    EXPECT_EQ(View.Selected, -1);
    EXPECT_TRUE(SelectedSerial.IsEmpty());
    EXPECT_TRUE(dialogs.Requests.empty());
}

TEST_F(Widget, DiscoveryListsEveryDeviceAndSelectsTheLast)
{
    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        // Removes the devices and log lines of the round before; without this the second round
        // would list four devices instead of three.
        TearDown();
        SetUp();
        Lines items, lines;
        for (int i = 1; i <= n; ++i) {
            const std::string serial = "SN" + std::to_string(i);
            const std::string description = "Interface " + std::to_string(i);
            FakeFtd2xx::AddDevice(serial, description);
            // The list joins serial and description with a hyphen, the log with an equals sign, so
            // the two expected texts are built separately.
            items.push_back(serial + "-" + description);
            lines.push_back("D2XX: " + serial + "=" + description);
        }
        EnumerateInterfaces();
        EXPECT_EQ(Log(), lines);
        EXPECT_EQ(View.Devices, items);
        EXPECT_EQ(View.Selected, n - 1);
        // The serial kept for opening has to belong to the item shown as selected: with three
        // devices that is index 2 and SN3.
        EXPECT_EQ(Utf8(SelectedSerial), "SN" + std::to_string(n));
    }
}

TEST_F(Widget, AFailingSerialQueryLeavesThePreviousText)
{
    FakeFtd2xx::AddDevice("SN1", "First");
    FakeFtd2xx::AddDevice("SN2", "Second");
    // Just the next serial query fails, so the first device is affected and the second is read
    // normally. The listing carries on after the dialog.
    FakeFtd2xx::FailNext(Call::ListSerial, FT_DEVICE_NOT_FOUND);
    DialogRecorder dialogs;
    EnumerateInterfaces();
    EXPECT_EQ(dialogs.Texts(), Lines{"GetFTDeviceSerialNo - Device not found..."});
    // The first serial is missing: the empty start text stands in for it.
    EXPECT_EQ(Log(), (Lines{"D2XX: =First", "D2XX: SN2=Second"}));
    EXPECT_EQ(View.Devices[0], "-First");

    // With a single device the missing serial is also the one that would be selected. The
    // selection is then empty, and OpenInterface does nothing with an empty serial.
    TearDown();
    SetUp();
    FakeFtd2xx::AddDevice("SN1", "Only");
    FakeFtd2xx::FailNext(Call::ListSerial, FT_DEVICE_NOT_FOUND);
    DialogRecorder again;
    EnumerateInterfaces();
    EXPECT_TRUE(SelectedSerial.IsEmpty());
}

TEST_F(Widget, AFailureWhileListingEndsWithTheMissingLine)
{
    FakeFtd2xx::AddDevice("SN1", "First");
    FakeFtd2xx::AddDevice("SN2", "Second");
    DialogRecorder dialogs;
    int shown = 0;
    FakeFtd2xx::SetHook(Call::ListDescription, [&](const FakeFtd2xx::CallRecord& r) {
        // Indexes count from 0, so this breaks the listing at the second device. The index is
        // tested first, so `shown` counts queries for that device alone and the exception is
        // thrown once.
        if (r.Index == 1 && shown++ == 0)
            throw Exception("list broken");
    });
    EnumerateInterfaces();
    // What was listed before the exception stays in the log and the list, but no serial is
    // selected. A broken listing therefore leaves nothing for OpenInterface to open.
    EXPECT_EQ(Log(), (Lines{"D2XX: SN1=First", "DMX Interface missing! Could not find a valid DMX interface."}));
    EXPECT_EQ(View.Devices.size(), 1u);
    EXPECT_TRUE(SelectedSerial.IsEmpty());
}

TEST_F(Widget, AFailingCountQueryEndsWithTheMissingLine)
{
    FakeFtd2xx::AddDevice("SN1", "First");
    // A device is attached, yet without the count the listing does not begin: the failure gets its
    // dialog and then the same line as when no device is found.
    FakeFtd2xx::FailNext(Call::ListCount, FT_IO_ERROR);
    DialogRecorder dialogs;
    EnumerateInterfaces();
    EXPECT_EQ(dialogs.Texts(), Lines{"GetFTDeviceCount - General IO error..."});
    EXPECT_EQ(Log(), Lines{"DMX Interface missing! Could not find a valid DMX interface."});
}

// ---- opening ----------------------------------------------------------------

TEST_F(Widget, OpeningWithNoSerialDoesNothing)
{
    DialogRecorder dialogs;
    // With no serial selected, neither opening nor closing reaches the driver, and neither tells
    // the user anything.
    OpenInterface();
    EXPECT_TRUE(FakeFtd2xx::Calls().empty());
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(InterfaceOpen);
    CloseInterface();
    EXPECT_TRUE(FakeFtd2xx::Calls().empty());
    EXPECT_TRUE(dialogs.Requests.empty());
}

TEST_F(Widget, AFailedOpenLogsOneLineAndSendsNothing)
{
    // No device with this serial was added to the fake, so the open itself fails and the reset,
    // timeouts and messages that would follow must not happen.
    SelectedSerial = "GONE42";
    DialogRecorder dialogs;
    OpenInterface();
    EXPECT_EQ(dialogs.Texts(), Lines{"Open_USB_Device_By_Serial_Number - Device not found..."});
    EXPECT_EQ(Log(), Lines{"Failed to open DMX interface Serial #: GONE42"});
    EXPECT_FALSE(InterfaceOpen);
    EXPECT_TRUE(FakeFtd2xx::CallsOf(Call::ResetDevice).empty());
    EXPECT_TRUE(FakeFtd2xx::CallsOf(Call::SetTimeouts).empty());
    EXPECT_TRUE(FakeFtd2xx::Written().empty());
    // Closing after a failed open must not pass a handle that was never opened to the driver.
    CloseInterface();
    EXPECT_TRUE(FakeFtd2xx::CallsOf(Call::Close).empty());
}

TEST_F(Widget, OpeningPreparesTheDeviceAndLogsItsParameters)
{
    FakeFtd2xx::AddDevice("LV055555", "DMX interface");
    SelectedSerial = "LV055555";
    // The output-only request gets no answer; the parameters request does.
    FakeFtd2xx::SetHook(Call::Write, [](const FakeFtd2xx::CallRecord& r) {
        // The hook sees the framed message, so the request is matched with its 7E and E7. Noise
        // and a DMX frame follow the parameters in the same reply, to show that the values are
        // taken from the right message.
        if (r.Bytes == Bytes({0x7E, 0x03, 0x02, 0x00, 0x00, 0x00, 0xE7}))
            FakeFtd2xx::QueueRead(ParametersReply + Bytes({0x01, 0x02}) + Packet(Counting(3)));
    });
    DialogRecorder dialogs;
    OpenInterface();
    std::vector<Call> kinds;
    for (const auto& c : FakeFtd2xx::Calls())
        kinds.push_back(c.Kind);
    // Opening, reset and timeouts come first, then two whole exchanges of gate, write and read:
    // output-only, then the parameters request. The timeouts are set before the first read, which
    // would otherwise not be bounded by them when the output-only request gets no answer.
    EXPECT_EQ(kinds,
              (std::vector<Call>{Call::OpenEx, Call::ResetDevice, Call::SetTimeouts, Call::GetQueueStatus, Call::Write,
                                 Call::Read, Call::GetQueueStatus, Call::Write, Call::Read}));
    EXPECT_EQ(FakeFtd2xx::ReadTimeout(), 100u);
    EXPECT_EQ(FakeFtd2xx::WriteTimeout(), 100u);
    EXPECT_EQ(FakeFtd2xx::Written(),
              (std::vector<std::string>{Bytes({0x7E, 0x06, 0x01, 0x00, 0x00, 0xE7}),
                                        Bytes({0x7E, 0x03, 0x02, 0x00, 0x00, 0x00, 0xE7})}));
    EXPECT_EQ(Log(),
              (Lines{"Output on USBDMX Pro port: LV055555  Firmware: 1.44", "  Break: 11  Mark: 12  Frame: 40"}));
    EXPECT_TRUE(InterfaceOpen);
    EXPECT_TRUE(dialogs.Requests.empty());

    CloseInterface();
    EXPECT_EQ(FakeFtd2xx::CallsOf(Call::Close).size(), 1u);
    EXPECT_TRUE(InterfaceOpen); // never set back
}

// The reply is searched for a complete parameters message instead of being read at fixed
// positions, so frames and noise in front do no harm, and a message cut short counts as none.
// Fields are judected by the data present: two data bytes give the firmware while the rest show
// question marks. Bytes behind the rate are ignored.
TEST_F(Widget, ParametersComeFromTheFirstParametersMessageInLastReply)
{
    const std::string unknown = "  Break: ?  Mark: ?  Frame: ?";
    struct Case {
        const char* what;
        ByteString outputOnlyReply, parametersReply;
        std::string first, second;
    } cases[] = {
        {"found after a frame and noise", "", Packet(Counting(12)) + Bytes({0x7E, 0x00}) + ParametersReply,
         "Firmware: 1.44", "  Break: 11  Mark: 12  Frame: 40"},
        {"user data behind the rate byte", "", ParametersMessage({44, 1, 11, 12, 40, 0xAA, 0xBB}), "Firmware: 1.44",
         "  Break: 11  Mark: 12  Frame: 40"},
        {"two of them: the first", "", ParametersMessage({7, 2, 9, 13, 30}) + ParametersReply, "Firmware: 2.7",
         "  Break: 9  Mark: 13  Frame: 30"},
        {"the earlier reply stands in", ParametersMessage({4, 3, 2, 1, 0}), "", "Firmware: 3.4",
         "  Break: 2  Mark: 1  Frame: 0"},
        {"a message of two data bytes", "", ParametersMessage({44, 1}), "Firmware: 1.44", unknown},
        {"a message cut short by the end of the read", "", ParametersReply.substr(0, 9), "Firmware: ?.?", unknown},
        {"no parameters message", Bytes({9, 9, 9, 9, 4, 3, 2, 1, 0}), Packet(Counting(8)), "Firmware: ?.?", unknown},
        {"nothing at all", "", "", "Firmware: ?.?", unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        FakeFtd2xx::AddDevice("S1", "D");
        SelectedSerial = "S1";
        // Indexed by the number of the write: 0 is the output-only request, 1 the parameters
        // request. OpenInterface sends these two and no more; a further message would need a third
        // entry here.
        const ByteString replies[] = {c.outputOnlyReply, c.parametersReply};
        int write = 0;
        FakeFtd2xx::SetHook(Call::Write, [&](const auto&) {
            // With an empty reply nothing is queued, so the read returns nothing and LastReply
            // keeps what the first exchange stored. That is how {4, 3, 2, 1, 0}, sent in answer to
            // the output-only request, still gives firmware 3.4.
            if (!replies[write].empty())
                FakeFtd2xx::QueueRead(replies[write]);
            ++write;
        });
        OpenInterface();
        // Stops the test before the lines are indexed if one is missing.
        ASSERT_EQ(Log().size(), 2u);
        EXPECT_EQ(Log()[0], "Output on USBDMX Pro port: S1  " + c.first);
        EXPECT_EQ(Log()[1], c.second);
    }
}

TEST_F(Widget, AFailingCloseShowsItsDialogAndRaisesNothing)
{
    FakeFtd2xx::AddDevice("S1", "D");
    SelectedSerial = "S1";
    OpenInterface();
    // Armed after OpenInterface, and good for one close; the second half of the test has to arm it
    // again.
    FakeFtd2xx::FailNext(Call::Close, FT_IO_ERROR);
    DialogRecorder dialogs;
    EXPECT_NO_THROW(CloseInterface());
    EXPECT_EQ(dialogs.Texts(), Lines{"FT_Close - General IO error..."});

    // Even an exception from the dialog itself does not escape.
    FakeFtd2xx::FailNext(Call::Close, FT_IO_ERROR);
    dialogs.WhileOpen = [](const auto&) { throw Exception("dialog failed"); };
    EXPECT_NO_THROW(CloseInterface());
}

TEST_F(Widget, ACloseNestedInAnExchangeKeepsLaterCallsOffTheDevice)
{
    OpenDevice();
    // OpenDevice does not go through OpenInterface, so the flag is set by hand; CloseInterface
    // leaves the driver alone without it.
    InterfaceOpen = true;
    // Closes the device from inside the write, as an event handler might between two steps of an
    // exchange. The read that follows must find the handle invalid, and the next exchange must
    // stop at its gate, which is why a single write is recorded in the end.
    FakeFtd2xx::HookNext(Call::Write, [](const auto&) { CloseInterface(); });
    DialogRecorder dialogs;
    SendWidgetMessage(ReceiveDmxRequest);
    EXPECT_EQ(dialogs.Texts(), Lines{"FT_Read - Invalid handle..."});
    SendWidgetMessage(ReceiveDmxRequest);
    EXPECT_EQ(dialogs.Texts().back(), "FT_GetQueueStatus - Invalid handle...");
    EXPECT_EQ(FakeFtd2xx::CallsOf(Call::Write).size(), 1u);
}
