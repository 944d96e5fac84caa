// The interface's message protocol: the request/reply exchange, discovery of
// attached interfaces, opening with the parameters report, and decoding of
// received DMX packets. Reaches the log, device list and channel count box
// through the view the front end sets (ProtocolView.h).
#pragma once

#include "vcl/System.h"

#include <optional>

// Request payloads (label, length low, length high, data); the exchange adds
// the start byte 0x7E and the end byte 0xE7.
extern const ByteString OutputOnlyRequest; // 06 01 00 00: send start code 0 only
extern const ByteString GetParametersRequest; // 03 02 00 00 00
extern const ByteString ReceiveDmxRequest; // 08 01 00 00: report received DMX

// The received-DMX packet marker, DmxPacketMarker once the window is created.
extern ByteString DmxHeader;
// While true, replies go to the snapshot log line instead of LastReply.
extern bool ReadingSnapshot;

// Bytes of the latest exchange that brought something while no snapshot was
// being read. Replaced whole, never cleared.
extern ByteString LastReply;
// Serial number of the interface to open: the last one listed.
extern UnicodeString SelectedSerial;
// Set once the interface is open, reset and given its timeouts; never cleared.
extern bool InterfaceOpen;

// The parameters the interface reported at opening, as shown in the log
// ("?" for a byte the reply did not hold).
struct TWidgetParameters {
    UnicodeString FirmwareHigh, FirmwareLow, BreakTime, MarkTime, Rate;
};
extern TWidgetParameters WidgetParameters;

// Frames the payload, writes it, gives the event loop a turn, reads what the
// interface sends within the read timeout and routes it to the snapshot line
// (while ReadingSnapshot) or into LastReply, then gives one more turn.
void SendWidgetMessage(const ByteString& Payload);

// Lists the attached interfaces into the device list and the log; the last
// one listed becomes SelectedSerial.
void EnumerateInterfaces();

// Opens SelectedSerial, prepares it and logs its firmware and timing.
void OpenInterface();
void RequestWidgetParameters();
// Closes the device if it was opened; never raises.
void CloseInterface();

// Position (from 1) of the first received-DMX marker DmxHeader, 0 if none.
int FindDmxPacket(const ByteString& Reply);
// Channel n's value (from 1) of the packet at position p, as decimal text;
// nothing when the reply ends before that byte.
std::optional<UnicodeString> ChannelValueText(const ByteString& Reply, int p, int n);
// Adds one "DMX in: " line of the first packet's channels (as many as the
// channel count box shows) to the log, if the reply holds a packet.
void AppendDmxInLine(const ByteString& Reply);
