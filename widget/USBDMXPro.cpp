/*
 * Exchanges framed messages with a USB DMX interface through the shared D2XX transfer buffers and
 * shows the results on the main form. Requests go through SendWidgetMessage, which leaves the
 * reply in LastReply or, while ReadingSnapshot is true, turns it into a log line of channel
 * values. Enumeration must come first, because opening uses the SelectedSerial it leaves behind,
 * and closing does nothing until opening has set InterfaceOpen. The packet helpers share one
 * convention: positions count from 1, and 0 means no packet was found.
 */
#include "USBDMXPro.h"

#include "app/dmxread.h"
#include "device/D2XXUnit.h"
#include "vcl/Forms.h"

#include <algorithm>
#include <cstring>

// The lengths are given explicitly because the payloads contain zero bytes, at which a plain C
// string would end. Bytes 1 and 2 are the data length, low byte first: 02 00 in
// GetParametersRequest announces its two data bytes.
const ByteString OutputOnlyRequest("\x06\x01\x00\x00", 4);
const ByteString GetParametersRequest("\x03\x02\x00\x00\x00", 5);
const ByteString ReceiveDmxRequest("\x08\x01\x00\x00", 4);

ByteString LastReply;
UnicodeString SelectedSerial;
bool InterfaceOpen = false;
TWidgetParameters WidgetParameters;

namespace {

const char* const MissingInterfaceLine =
    "DMX Interface missing! Could not find a valid DMX interface.";

void AddLogLine(const UnicodeString& line)
{
    Form1->scMemo1->Lines()->Add(line);
}

// Serves both an empty device count and an exception during enumeration. Clearing SelectedSerial
// makes a later OpenInterface return at once.
void ReportNoInterface()
{
    AddLogLine(QString::fromLatin1(MissingInterfaceLine));
    SelectedSerial.clear();
    Application->ProcessMessages();
}

// Decimal text of the reply's byte at an offset from its first byte, or "?"
// when the reply is too short to hold it.
UnicodeString ByteTextAt(const ByteString& reply, std::size_t offset)
{
    if (offset >= reply.size())
        return QStringLiteral("?");
    // The cast keeps bytes of 0x80 and above positive and makes them print as numbers: 0xE7 gives
    // "231".
    return QString::number(static_cast<unsigned char>(reply[offset]));
}

} // namespace

void SendWidgetMessage(const ByteString& Payload)
{
    ByteString frame;
    frame.reserve(Payload.size() + 2);
    frame += '\x7E';
    frame += Payload;
    frame += '\xE7';

    // Leaving here or after an empty read keeps LastReply as the previous exchange left it.
    if (GetDeviceQueueStatus() != FT_OK)
        return;

    // The cap bounds the copy into TransmitBuffer; a frame longer than TransferBufferSize would
    // lose its tail, end byte included.
    const std::size_t length = std::min(frame.size(), TransferBufferSize);
    std::memcpy(TransmitBuffer, frame.data(), length);
    WriteDeviceBuffer(static_cast<DWORD>(length));

    // Event handlers can run between the write and the read, and ReadingSnapshot is tested only
    // afterwards.
    Application->ProcessMessages();

    const std::int32_t received = ReadDeviceBuffer(static_cast<DWORD>(TransferBufferSize));
    if (received <= 0)
        return;

    // Built with an explicit length, since a reply may contain zero bytes, and copied out because
    // the next exchange reuses ReceiveBuffer.
    const ByteString reply(reinterpret_cast<const char*>(ReceiveBuffer),
                           static_cast<std::size_t>(received));
    if (ReadingSnapshot)
        AppendDmxInLine(reply);
    else
        LastReply = reply;

    Application->ProcessMessages();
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
            SelectedSerial = DeviceString; // kept before the description replaces it
            GetFTDeviceDescription(index);
            TscComboBox* devlist = Form1->devlist;
            devlist->Items()->Add(SelectedSerial + QLatin1Char('-') + DeviceString);
            devlist->SetItemIndex(devlist->Items()->Count() - 1);
            AddLogLine(QStringLiteral("D2XX: ") + SelectedSerial + QLatin1Char('=') + DeviceString);
        }
    } catch (...) {
        // Devices added before the exception stay in the list, though none remains selected for
        // opening.
        ReportNoInterface();
    }
}

void RequestWidgetParameters()
{
    SendWidgetMessage(GetParametersRequest);
}

void OpenInterface()
{
    if (SelectedSerial.isEmpty())
        return;
    ErrorReportsEnabled = true;
    if (Open_USB_Device_By_Serial_Number(SelectedSerial) != FT_OK) {
        AddLogLine(QStringLiteral("Failed to open DMX interface Serial #: ") + SelectedSerial);
        return;
    }
    // Reset and timeouts come before the first exchange, whose read depends on them.
    ResetDevice();
    SetDeviceTimeouts(100, 100);
    InterfaceOpen = true;

    SendWidgetMessage(OutputOnlyRequest);
    RequestWidgetParameters();

    // The parameters reply is taken to start at the first byte of LastReply.
    WidgetParameters.FirmwareHigh = ByteTextAt(LastReply, 5);
    // Data starts at offset 4, after the start byte, the label and two length bytes, and the low
    // firmware byte comes first.
    WidgetParameters.FirmwareLow = ByteTextAt(LastReply, 4);
    WidgetParameters.BreakTime = ByteTextAt(LastReply, 6);
    WidgetParameters.MarkTime = ByteTextAt(LastReply, 7);
    WidgetParameters.Rate = ByteTextAt(LastReply, 8);

    AddLogLine(QStringLiteral("Output on USBDMX Pro port: ") + SelectedSerial +
               QStringLiteral("  Firmware: ") + WidgetParameters.FirmwareHigh + QLatin1Char('.') +
               WidgetParameters.FirmwareLow);
    AddLogLine(QStringLiteral("  Break: ") + WidgetParameters.BreakTime + QStringLiteral("  Mark: ") +
               WidgetParameters.MarkTime + QStringLiteral("  Frame: ") + WidgetParameters.Rate);
}

void CloseInterface()
{
    if (!InterfaceOpen)
        return;
    try {
        CloseDevice();
    } catch (...) {
        // Closing at exit must never stop the settings from being written.
    }
}

// Adds 1 to the found offset so that 0 can mean absent: a header at the very start gives 1.
int FindDmxPacket(const ByteString& Reply)
{
    const std::size_t at = Reply.find(DmxHeader);
    return at == ByteString::npos ? 0 : static_cast<int>(at) + 1;
}

std::optional<UnicodeString> ChannelValueText(const ByteString& Reply, int p, int n)
{
    // Channel n is at position p + 5 + n, counted from 1.
    const long long offset = static_cast<long long>(p) + 5 + n - 1;
    // With p = 1 and n = 1 the offset is 6, the same byte AppendDmxInLine starts from. The sum is
    // done in long long so that it cannot overflow int.
    if (offset < 0 || offset >= static_cast<long long>(Reply.size()))
        return std::nullopt;
    return QString::number(static_cast<unsigned char>(Reply[static_cast<std::size_t>(offset)]));
}

void AppendDmxInLine(const ByteString& Reply)
{
    const int p = FindDmxPacket(Reply);
    if (p == 0)
        return;
    const int count = Form1->chnlcnt->ValueAsInt();
    const std::size_t first = static_cast<std::size_t>(p) + 5; // channel 1, from 0
    ByteString channels;
    // Both tests are needed: a negative count would become a huge size, and substr throws when its
    // start lies past the end. A count beyond the reply is simply cut short.
    if (count > 0 && first < Reply.size())
        channels = Reply.substr(first, static_cast<std::size_t>(count));
    const std::string line = "DMX in: " + HexDump(channels);
    AddLogLine(AnsiToUi(line.data(), line.size()));
}

std::string HexDump(const ByteString& Bytes)
{
    static const char Digits[] = "0123456789ABCDEF";
    std::string dump;
    dump.reserve(Bytes.size() * 3 + Bytes.size() / 50);
    for (std::size_t i = 1; i <= Bytes.size(); ++i) {
        // Without the unsigned cast a byte such as 0xA5 could be negative, and its shifted value
        // would index outside Digits.
        const auto b = static_cast<unsigned char>(Bytes[i - 1]);
        dump += Digits[b >> 4];
        dump += Digits[b & 0x0F];
        dump += ' ';
        if (i % 50 == 0)
            dump += '_';
    }
    return dump;
}
