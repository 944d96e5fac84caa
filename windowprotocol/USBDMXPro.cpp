/*
 * Runs the request and reply exchange with the interface and reports through a replaceable view,
 * so no window is needed. SendWidgetMessage frames and writes a payload, then sends the reply
 * either to AppendDmxInLine or into LastReply, depending on ReadingSnapshot. EnumerateInterfaces
 * leaves the serial number that OpenInterface needs, and OpenInterface sets the flag that
 * CloseInterface checks. Decoding is left to the DmxDecode functions, which work on a reply
 * already copied out of the transfer buffer.
 */
#include "windowprotocol/USBDMXPro.h"

#include "windowprotocol/ByteSpan.h"
#include "windowprotocol/DmxDecode.h"
#include "windowprotocol/ProtocolView.h"
#include "protocol/WidgetMessage.h"

#include "device/D2XXUnit.h"

#include <algorithm>
#include <cstring>

namespace {

ByteString RequestPayload(std::uint8_t label, std::initializer_list<std::uint8_t> data)
{
    // The span only points into the braced list, which lives until the call is over; ToByteString
    // copies the result, so each constant owns its bytes.
    return ToByteString(WidgetPayload(label, std::span(data.begin(), data.size())));
}

} // namespace

// These are built by function calls at startup, so static initializers in other source files must
// not rely on them.
const ByteString OutputOnlyRequest = RequestPayload(LabelOutputOnly, {0x00});
const ByteString GetParametersRequest = RequestPayload(LabelGetParameters, {0x00, 0x00});
const ByteString ReceiveDmxRequest = RequestPayload(LabelReceiveDmx, {0x00});

bool ReadingSnapshot = false;
ByteString LastReply;
UnicodeString SelectedSerial;
bool InterfaceOpen = false;
TWidgetParameters WidgetParameters;

namespace {

// Stands in while no window is attached: nothing shown, no channels.
class TNoView : public TProtocolView {
public:
    void AddLogLine(const UnicodeString&) override {}
    void AddDeviceListItem(const UnicodeString&) override {}
    int ChannelCountValue() override { return 0; }
    void ProcessMessages() override {}
};

TNoView NoView;
// Never null: it starts at NoView and SetProtocolView puts NoView back for nullptr, so calls
// through it need no check.
TProtocolView* View = &NoView;

const char* const MissingInterfaceLine = "DMX Interface missing! Could not find a valid DMX interface.";

void AddLogLine(const UnicodeString& line)
{
    View->AddLogLine(line);
}

void ReportNoInterface()
{
    AddLogLine(MissingInterfaceLine);
    SelectedSerial.Clear();
    View->ProcessMessages();
}

// Decimal text of a parameter byte, or "?" when the reply did not hold it.
UnicodeString ParameterText(std::optional<std::uint8_t> byte)
{
    return byte ? IntToStr(*byte) : UnicodeString("?");
}

} // namespace

// Only the pointer is kept, without ownership. A view must be replaced or reset with nullptr
// before it is destroyed.
void SetProtocolView(TProtocolView* view)
{
    View = view ? view : &NoView;
}

TProtocolView* ProtocolView()
{
    return View;
}

bool SendWidgetMessage(const ByteString& Payload)
{
    const WidgetBytes frame = FramePayload(AsBytes(Payload));

    if (GetDeviceQueueStatus() != FT_OK)
        return false;

    // Limits the copy to TransferBufferSize; a longer frame would go out without its end byte.
    const std::size_t length = std::min(frame.size(), TransferBufferSize);
    std::memcpy(TransmitBuffer, frame.data(), length);
    WriteDeviceBuffer(static_cast<DWORD>(length));

    // Handlers run by this turn may change the view or ReadingSnapshot; both are read afresh
    // afterwards.
    View->ProcessMessages();

    const std::int32_t received = ReadDeviceBuffer(static_cast<DWORD>(TransferBufferSize));
    // LastReply is left untouched here, so a caller that needs fresh bytes must check the result
    // or empty LastReply beforehand.
    if (received <= 0)
        return false;

    const ByteString reply(reinterpret_cast<const char*>(ReceiveBuffer), static_cast<std::size_t>(received));
    if (ReadingSnapshot)
        AppendDmxInLine(reply);
    else
        LastReply = reply;

    View->ProcessMessages();
    return true;
}

void EnumerateInterfaces()
{
    try {
        GetFTDeviceCount();
        if (DeviceCount == 0) {
            ReportNoInterface();
            return;
        }
        for (DWORD index = 0; index < DeviceCount; ++index) {
            GetFTDeviceSerialNo(index);
            // Overwritten on each pass, so with three devices the third one's serial number
            // remains selected.
            SelectedSerial = DeviceString; // kept before the description replaces it
            GetFTDeviceDescription(index);
            View->AddDeviceListItem(SelectedSerial + "-" + DeviceString);
            AddLogLine(UnicodeString("D2XX: ") + SelectedSerial + "=" + DeviceString);
        }
    } catch (...) {
        // An exception ends the listing. Entries already shown stay, but the cleared serial number
        // keeps OpenInterface from trying any of them.
        ReportNoInterface();
    }
}

void RequestWidgetParameters()
{
    SendWidgetMessage(GetParametersRequest);
}

void OpenInterface()
{
    if (SelectedSerial.IsEmpty())
        return;
    if (Open_USB_Device_By_Serial_Number(SelectedSerial) != FT_OK) {
        AddLogLine(UnicodeString("Failed to open DMX interface Serial #: ") + SelectedSerial);
        return;
    }
    // The device is reset and given its timeouts before the first exchange, because
    // SendWidgetMessage reads right after writing.
    ResetDevice();
    SetDeviceTimeouts(100, 100);
    InterfaceOpen = true;

    SendWidgetMessage(OutputOnlyRequest);
    RequestWidgetParameters();

    // The parameters message is found by its label, so other messages ahead of it in the reply do
    // no harm. If LastReply holds none, the log shows "Firmware: ?.?".
    const TParameterBytes reply = ParametersFromReply(LastReply);
    WidgetParameters.FirmwareHigh = ParameterText(reply.FirmwareHigh);
    WidgetParameters.FirmwareLow = ParameterText(reply.FirmwareLow);
    WidgetParameters.BreakTime = ParameterText(reply.BreakTime);
    WidgetParameters.MarkTime = ParameterText(reply.MarkTime);
    WidgetParameters.Rate = ParameterText(reply.Rate);

    AddLogLine(UnicodeString("Output on USBDMX Pro port: ") + SelectedSerial +
               "  Firmware: " + WidgetParameters.FirmwareHigh + "." + WidgetParameters.FirmwareLow);
    AddLogLine(UnicodeString("  Break: ") + WidgetParameters.BreakTime + "  Mark: " + WidgetParameters.MarkTime +
               "  Frame: " + WidgetParameters.Rate);
}

void CloseInterface()
{
    // Without this check, closing would reach CloseDevice even when no device had been opened.
    if (!InterfaceOpen)
        return;
    try {
        CloseDevice();
    } catch (...) {
        // Closing at exit must never stop the settings from being written.
    }
}

void AppendDmxInLine(const ByteString& Reply)
{
    // The channel count is asked of the view for each reply, so a changed count applies from the
    // next line on. With no view attached it is 0, and the line goes nowhere.
    const std::string line = SnapshotLine(DecodeReplyDmx(Reply), View->ChannelCountValue());
    AddLogLine(AnsiToUi(line.data(), line.size()));
}
