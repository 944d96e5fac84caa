// Device access layer over the scripted FT_* fake: arguments, results, the
// state each operation leaves, and the error dialogs of failing calls.
#include "device/D2XXUnit.h"
#include "fakes/FakeFtd2xx.h"
#include "base/Dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using FakeFtd2xx::Call;
using FakeFtd2xx::CallRecord;

namespace {

// The operations share global state: the handle, the count, the last text and the buffers. Each
// test therefore starts from a reset fake and cleared globals, and error dialogs are collected
// instead of shown.
class D2XXUnitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeFtd2xx::Reset();
        // Closing a device keeps its handle, so without this a handle from the test before would
        // still be here.
        DeviceHandle = 0;
        DeviceCount = 0;
        DeviceString.Clear();
        // The request is stored before insideDialog runs, so a dialog raised by a nested call
        // comes after the one it is nested in.
        previousHook = SetDialogHook([this](const TDialogRequest& r) {
            dialogs.push_back(r);
            if (insideDialog)
                insideDialog();
            return int(mrOk);
        });
    }
    // The installed hook holds a pointer to this fixture and must not outlive it.
    void TearDown() override { SetDialogHook(previousHook); }

    std::vector<std::string> DialogTexts() const
    {
        std::vector<std::string> texts;
        for (const TDialogRequest& r : dialogs)
            texts.push_back(UiToUtf8(r.Text));
        return texts;
    }

    // Clears the recorded calls after opening, so that a test's own first call is at index 0. It
    // uses EXPECT because the ASSERT macros cannot be used in a function that returns a value.
    FT_HANDLE OpenFirstDevice()
    {
        FakeFtd2xx::AddDevice("SER1", "Desc1");
        EXPECT_EQ(Open_USB_Device_By_Serial_Number("SER1"), FT_OK);
        EXPECT_NE(DeviceHandle, FT_HANDLE(0));
        FakeFtd2xx::ClearCalls();
        return DeviceHandle;
    }

    std::vector<TDialogRequest> dialogs;
    // Runs while an error dialog counts as open; nothing runs when it is empty. A call in it that
    // fails would raise a dialog and so enter it again.
    std::function<void()> insideDialog;
    TDialogHook previousHook;
};

// The texts for 8 and 9 join without a dash. From 18 on the number itself is shown, and as
// unsigned: 4000000000 would read as -294967296 in a signed 32-bit value.
TEST_F(D2XXUnitTest, EachFailingStatusShowsTheContextJoinedToItsMessage)
{
    const std::pair<FT_STATUS, const char*> cases[] = {
        {1, " - Invalid handle..."},
        {2, " - Device not found..."},
        {3, " - Device not opened..."},
        {4, " - General IO error..."},
        {5, " - Insufficient resources..."},
        {6, " - Invalid parameter..."},
        {7, " - Invalid baud rate..."},
        {8, " Device not opened for erase..."},
        {9, " Device not opened for write..."},
        {10, " - Failed to write..."},
        {11, " - EEPROM read failed..."},
        {12, " - EEPROM write failed..."},
        {13, " - EEPROM erase failed..."},
        {14, " - EEPROM not present..."},
        {15, " - EEPROM not programmed..."},
        {16, " - Invalid arguments..."},
        {17, " - Other error ..."},
        {18, " - Unknown error (status 18)..."},
        {4000000000u, " - Unknown error (status 4000000000)..."},
    };
    for (const auto& [status, message] : cases) {
        dialogs.clear();
        ReportDeviceStatus("FT_Close", status);
        // Stops the test when there is no dialog, as the lines below read the first one.
        ASSERT_EQ(dialogs.size(), 1u) << status;
        EXPECT_EQ(UiToUtf8(dialogs[0].Text), std::string("FT_Close") + message);
        EXPECT_EQ(dialogs[0].Source, TDialogSource::MessageDlg);
        EXPECT_EQ(dialogs[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(dialogs[0].Buttons, TMsgDlgButtons(mbOK));
        EXPECT_EQ(dialogs[0].HelpCtx, 0);
    }
}

// Success must stay silent both when reported directly and when it comes from real operations.
TEST_F(D2XXUnitTest, NoDialogForSuccess)
{
    ReportDeviceStatus("FT_Read", FT_OK);
    OpenFirstDevice();
    EXPECT_EQ(ResetDevice(), FT_OK);
    EXPECT_TRUE(dialogs.empty());
}

// One library call per operation, with the arguments it must pass, and the
// context its failure is reported under.
struct OperationCase {
    // The name the error dialog must begin with; for some operations it is the library's function,
    // for others the unit's own.
    const char* context;
    Call kind;
    // The operations return either a status or a byte count, so the results are widened to one
    // type that holds both.
    std::function<std::int64_t()> run;
    // Gets the recorded call and the open device's handle; the listing and opening cases ignore
    // the handle because their calls take none.
    std::function<void(const CallRecord&, FT_HANDLE)> checkArguments;
    // Operations that return a status hand the failure on, while read and write return a byte
    // count and so give 0.
    std::int64_t failedResult;
};

TEST_F(D2XXUnitTest, EachOperationMakesOneCallWithItsArgumentsAndReportsUnderItsName)
{
    const OperationCase cases[] = {
        {"GetFTDeviceCount", Call::ListCount, [] { return GetFTDeviceCount(); },
         [](const CallRecord& c, FT_HANDLE) {
             // The library writes the count straight into DeviceCount, and the second argument
             // stays null.
             EXPECT_EQ(c.Arg1, &DeviceCount);
             EXPECT_EQ(c.Arg2, nullptr);
             EXPECT_EQ(c.Flags, 0x80000000u);
         },
         FT_IO_ERROR},
        {"GetFTDeviceSerialNo", Call::ListSerial, [] { return GetFTDeviceSerialNo(7); },
         [](const CallRecord& c, FT_HANDLE) {
             // The index travels in the pointer argument itself: 7 is passed as the address 7, and
             // nothing is stored there. The flags of the serial and the description query differ
             // only in their lowest bits, 1 and 2.
             EXPECT_EQ(c.Arg1, reinterpret_cast<void*>(std::uintptr_t(7)));
             EXPECT_EQ(c.Arg2, SerialNumberBuffer);
             EXPECT_EQ(c.Flags, 0x40000001u);
         },
         FT_IO_ERROR},
        {"GetFTDeviceDescription", Call::ListDescription, [] { return GetFTDeviceDescription(3); },
         [](const CallRecord& c, FT_HANDLE) {
             EXPECT_EQ(c.Arg1, reinterpret_cast<void*>(std::uintptr_t(3)));
             EXPECT_EQ(c.Arg2, DescriptionBuffer);
             EXPECT_EQ(c.Flags, 0x40000002u);
         },
         FT_IO_ERROR},
        {"Open_USB_Device_By_Serial_Number", Call::OpenEx, [] { return Open_USB_Device_By_Serial_Number("SER1"); },
         [](const CallRecord& c, FT_HANDLE) {
             EXPECT_EQ(c.Arg1, OpenSerialBuffer);
             // Arg1 shows which buffer was passed, Bytes which text the fake found in it.
             EXPECT_EQ(c.Bytes, "SER1");
             EXPECT_EQ(c.Flags, 1u);
             // The library stores the new handle directly in the global that the other operations
             // use.
             EXPECT_EQ(c.Arg2, &DeviceHandle);
         },
         FT_IO_ERROR},
        {"FT_Close", Call::Close, [] { return CloseDevice(); },
         [](const CallRecord& c, FT_HANDLE h) { EXPECT_EQ(c.Handle, h); }, FT_IO_ERROR},
        {"FT_Read", Call::Read, [] { return ReadDeviceBuffer(65536); },
         [](const CallRecord& c, FT_HANDLE h) {
             EXPECT_EQ(c.Handle, h);
             EXPECT_EQ(c.Arg1, ReceiveBuffer);
             EXPECT_EQ(c.Count, 65536u);
         },
         0},
        {"FT_Write", Call::Write, [] { return WriteDeviceBuffer(65536); },
         [](const CallRecord& c, FT_HANDLE h) {
             EXPECT_EQ(c.Handle, h);
             EXPECT_EQ(c.Arg1, TransmitBuffer);
             EXPECT_EQ(c.Count, 65536u);
         },
         0},
        {"FT_ResetDevice", Call::ResetDevice, [] { return ResetDevice(); },
         [](const CallRecord& c, FT_HANDLE h) { EXPECT_EQ(c.Handle, h); }, FT_IO_ERROR},
        {"FT_SetTimeouts", Call::SetTimeouts, [] { return SetDeviceTimeouts(100, 250); },
         [](const CallRecord& c, FT_HANDLE h) {
             EXPECT_EQ(c.Handle, h);
             EXPECT_EQ(c.ReadTimeout, 100u);
             EXPECT_EQ(c.WriteTimeout, 250u);
         },
         FT_IO_ERROR},
        {"FT_GetQueueStatus", Call::GetQueueStatus, [] { return GetDeviceQueueStatus(); },
         [](const CallRecord& c, FT_HANDLE h) {
             EXPECT_EQ(c.Handle, h);
             EXPECT_NE(c.Arg1, nullptr);
         },
         FT_IO_ERROR},
    };
    // All cases share this one device. The failing open among them must leave DeviceHandle alone,
    // since the cases after it still expect this handle.
    const FT_HANDLE handle = OpenFirstDevice();
    for (const OperationCase& op : cases) {
        SCOPED_TRACE(op.context);
        FakeFtd2xx::ClearCalls();
        dialogs.clear();
        // Only the next call of this kind fails, so the failure set for one case does not reach
        // into the next.
        FakeFtd2xx::FailNext(op.kind, FT_IO_ERROR);

        EXPECT_EQ(op.run(), op.failedResult);

        const auto& calls = FakeFtd2xx::Calls();
        // Exactly one call also means that a failed operation is not tried again.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].Kind, op.kind);
        op.checkArguments(calls[0], handle);
        EXPECT_EQ(DialogTexts(), std::vector<std::string>{std::string(op.context) + " - General IO error..."});
    }
}

// An empty system is a successful answer of 0, so it raises no dialog.
TEST_F(D2XXUnitTest, CountQuerySetsDeviceCountAndNoDeviceIsNoFailure)
{
    EXPECT_EQ(GetFTDeviceCount(), FT_OK);
    EXPECT_EQ(DeviceCount, 0u);
    EXPECT_TRUE(dialogs.empty());

    FakeFtd2xx::AddDevice("A", "a");
    FakeFtd2xx::AddDevice("B", "b");
    FakeFtd2xx::AddDevice("C", "c");
    EXPECT_EQ(GetFTDeviceCount(), FT_OK);
    EXPECT_EQ(DeviceCount, 3u);
}

TEST_F(D2XXUnitTest, DeviceTextsEndAtTheirZeroByteOrFillTheWholeBuffer)
{
    const std::string fullSerial = "ABCDEFGHIJKLMNOP"; // 16 bytes, no zero byte
    const std::string fullDescription(64, 'd');
    // The full texts are device 0 and are read first. Their remains then lie in the buffers when
    // the short texts of device 1 arrive, so reading past the zero byte would show.
    FakeFtd2xx::AddDevice(fullSerial, fullDescription);
    FakeFtd2xx::AddDevice("AB", "Short");

    EXPECT_EQ(GetFTDeviceSerialNo(0), FT_OK);
    EXPECT_EQ(UiToUtf8(DeviceString), fullSerial);
    EXPECT_EQ(GetFTDeviceDescription(0), FT_OK);
    EXPECT_EQ(UiToUtf8(DeviceString), fullDescription);
    // Shorter texts stop at their zero byte, not at the old text behind it.
    EXPECT_EQ(GetFTDeviceSerialNo(1), FT_OK);
    EXPECT_EQ(UiToUtf8(DeviceString), "AB");
    EXPECT_EQ(GetFTDeviceDescription(1), FT_OK);
    EXPECT_EQ(UiToUtf8(DeviceString), "Short");
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(D2XXUnitTest, FailingTextQueryKeepsThePreviousDeviceString)
{
    FakeFtd2xx::AddDevice("SER0", "Desc0");
    GetFTDeviceSerialNo(0);
    // Both queries leave their result in the same DeviceString, so after the second one it holds
    // the description.
    GetFTDeviceDescription(0);
    ASSERT_EQ(UiToUtf8(DeviceString), "Desc0");

    // The first failure is set by hand; the second further down comes from the fake, which has
    // only index 0.
    FakeFtd2xx::FailNext(Call::ListSerial, FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(GetFTDeviceSerialNo(0), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(UiToUtf8(DeviceString), "Desc0");
    EXPECT_EQ(GetFTDeviceDescription(5), FT_DEVICE_NOT_FOUND); // no such index
    EXPECT_EQ(UiToUtf8(DeviceString), "Desc0");
    EXPECT_EQ(DialogTexts(),
              (std::vector<std::string>{"GetFTDeviceSerialNo - Device not found...",
                                        "GetFTDeviceDescription - Device not found..."}));
}

TEST_F(D2XXUnitTest, OpenHandsOverAtMost49BytesOfTheSerialAndAZeroByte)
{
    const std::string long60(60, 'S');
    // The cases sit on both sides of the limit: 49 bytes pass whole, and 60 are cut to 49.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"SER1", "SER1"},
        {std::string(49, 'S'), std::string(49, 'S')},
        {long60, long60.substr(0, 49)},
    };
    for (const auto& [serial, handedOver] : cases) {
        // Filled with 0xFF so that a zero byte found afterwards must have been written by this
        // call.
        std::memset(OpenSerialBuffer, 0xFF, OpenSerialBufferSize);
        // No device was added, so the result does not matter here; the fake records the text
        // handed over all the same.
        Open_USB_Device_By_Serial_Number(Utf8ToUi(serial));
        EXPECT_EQ(FakeFtd2xx::Calls().back().Bytes, handedOver);
        // For the longest text this is index 49, so the buffer needs at least 50 bytes.
        EXPECT_EQ(OpenSerialBuffer[handedOver.size()], 0);
    }
}

TEST_F(D2XXUnitTest, OpenDeviceTakesTheLibrarysHandleAndWorksQuietly)
{
    const FT_HANDLE handle = OpenFirstDevice();
    // The unit must keep the handle the library gave out, unchanged.
    EXPECT_EQ(handle, FakeFtd2xx::OpenHandle(0));

    EXPECT_EQ(ResetDevice(), FT_OK);
    EXPECT_EQ(SetDeviceTimeouts(100, 100), FT_OK);
    EXPECT_EQ(FakeFtd2xx::ReadTimeout(), 100u);
    FakeFtd2xx::QueueRead("abcd");
    EXPECT_EQ(GetDeviceQueueStatus(), FT_OK);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(D2XXUnitTest, ReadPlacesTheReplyAtTheStartOfTheReceiveBuffer)
{
    OpenFirstDevice();
    // The length is given because the reply contains zero bytes; without it the text would end
    // after three bytes.
    const std::string reply("\x7E\x05\x02\x00\x00\x11\xE7", 7);
    FakeFtd2xx::QueueRead(reply);
    FakeFtd2xx::QueueRead("ABCDEF");

    // Asking for 65536 gives only the 7 bytes of the first queued reply; a read does not run on
    // into the next one.
    EXPECT_EQ(ReadDeviceBuffer(65536), 7);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ReceiveBuffer), 7), reply);
    EXPECT_EQ(ReadDeviceBuffer(4), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ReceiveBuffer), 4), "ABCD");
    // Four of the six bytes of "ABCDEF" were taken by the read before, so 2 are left although 4
    // are asked for.
    EXPECT_EQ(ReadDeviceBuffer(4), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ReceiveBuffer), 2), "EF");
    // A read that times out with nothing is no failure.
    EXPECT_EQ(ReadDeviceBuffer(65536), 0);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(D2XXUnitTest, FailingReadReturnsNothingEvenWithDataWaiting)
{
    OpenFirstDevice();
    FakeFtd2xx::QueueRead("abc");
    FakeFtd2xx::FailNext(Call::Read, FT_IO_ERROR);
    EXPECT_EQ(ReadDeviceBuffer(65536), 0);
    // The failed call took nothing from the queue, so the 3 bytes are still there for a later
    // read.
    EXPECT_EQ(FakeFtd2xx::PendingReadBytes(), 3u);
}

TEST_F(D2XXUnitTest, WriteSendsTheStartOfTheTransmitBuffer)
{
    OpenFirstDevice();
    // Copies the 14 characters without a closing zero byte: the count alone decides what is sent,
    // here 5 bytes, "frame".
    std::memcpy(TransmitBuffer, "frame-and-more", 14);
    EXPECT_EQ(WriteDeviceBuffer(5), 5u);
    EXPECT_EQ(FakeFtd2xx::Calls().back().Bytes, "frame");
}

TEST_F(D2XXUnitTest, ClosedOrNeverOpenedHandleIsReportedInvalid)
{
    // No device has been opened yet, so this passes the 0 that SetUp stored.
    EXPECT_EQ(GetDeviceQueueStatus(), FT_INVALID_HANDLE); // the empty handle

    const FT_HANDLE handle = OpenFirstDevice();
    EXPECT_EQ(CloseDevice(), FT_OK);
    EXPECT_EQ(DeviceHandle, handle) << "closing keeps the handle";
    // The fake has let go of its handle while DeviceHandle still holds the old value, so the read
    // below reaches the library and is refused there.
    EXPECT_EQ(FakeFtd2xx::OpenHandle(0), FT_HANDLE(0));
    EXPECT_EQ(ReadDeviceBuffer(10), 0);
    // Two dialogs only, in call order: the successful close adds none.
    EXPECT_EQ(DialogTexts(),
              (std::vector<std::string>{"FT_GetQueueStatus - Invalid handle...", "FT_Read - Invalid handle..."}));
}

TEST_F(D2XXUnitTest, CallNestedInsideTheErrorDialogUsesTheSameHandleAndBuffers)
{
    const FT_HANDLE handle = OpenFirstDevice();
    // Only the read is made to fail. The nested write succeeds and raises no dialog, so
    // insideDialog runs once.
    FakeFtd2xx::FailNext(Call::Read, FT_IO_ERROR);
    std::memcpy(TransmitBuffer, "xy", 2);
    insideDialog = [] { WriteDeviceBuffer(2); };

    EXPECT_EQ(ReadDeviceBuffer(100), 0);

    const auto& calls = FakeFtd2xx::Calls();
    // The failed read is call 0 and the write made from its dialog is call 1.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].Kind, Call::Write);
    EXPECT_EQ(calls[1].Handle, handle);
    EXPECT_EQ(calls[1].Bytes, "xy");
}

TEST_F(D2XXUnitTest, FakeHookRunsANestedCallInsideTheLibraryCall)
{
    OpenFirstDevice();
    FakeFtd2xx::QueueRead("reply");
    // A failed read returns 0, so -1 can only mean that the hook did not run.
    std::int32_t nested = -1;
    FakeFtd2xx::HookNext(Call::Write, [&](const CallRecord& write) {
        // The outer call's result is already settled when the hook runs.
        EXPECT_EQ(write.Status, FT_OK);
        nested = ReadDeviceBuffer(100);
    });

    EXPECT_EQ(WriteDeviceBuffer(3), 3u);
    EXPECT_EQ(nested, 5);
    // The write is recorded before its hook runs, so it stands ahead of the read nested in it.
    const auto& calls = FakeFtd2xx::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Kind, Call::Write);
    EXPECT_EQ(calls[1].Kind, Call::Read);
    EXPECT_EQ(WriteDeviceBuffer(3), 3u);
    EXPECT_EQ(FakeFtd2xx::Calls().size(), 3u) << "a HookNext hook runs once";
}

} // namespace
