// The interface's message protocol: the request/reply exchange, discovery of
// attached interfaces, opening with the parameters report, and decoding of
// received DMX packets. Reaches the log, device list and channel count box
// through the view the front end sets (ProtocolView.h).
#pragma once

#include "base/System.h"

// Request payloads (label, length low, length high, data); the exchange adds
// the start byte 0x7E and the end byte 0xE7.
extern const ByteString OutputOnlyRequest; // 06 01 00 00: send start code 0 only
extern const ByteString GetParametersRequest; // 03 02 00 00 00
extern const ByteString ReceiveDmxRequest; // 08 01 00 00: report received DMX

// While true, replies go to the snapshot log line instead of LastReply.
extern bool ReadingSnapshot;

// Bytes of the latest exchange that brought something while no snapshot was
// being read. Replaced whole; the monitor tick empties it before its receive
// exchange, so its copy holds only what that exchange read.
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
// (while ReadingSnapshot) or into LastReply, then gives one more turn. False
// when the read brought nothing (or the device could not be asked at all):
// then nothing was routed.
bool SendWidgetMessage(const ByteString& Payload);

// Lists the attached interfaces into the device list and the log; the last
// one listed becomes SelectedSerial.
void EnumerateInterfaces();

// Opens SelectedSerial, prepares it and logs its firmware and timing.
void OpenInterface();
void RequestWidgetParameters();
// Closes the device if it was opened; never raises.
void CloseInterface();

// Adds one line to the log: "DMX in: " and the slots of the reply's first
// frame of levels (no more than the channel count box shows), or the line
// that says why the reply held no levels.
void AppendDmxInLine(const ByteString& Reply);
