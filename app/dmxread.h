// The main window: the log view, device list, channel count box, the three
// buttons, the hidden channel monitor panel and the two periodic timers, with
// the start-up (FormCreate) and shut-down (FormCloseQuery) sequences and the
// snapshot and monitor handlers.
#pragma once

#include "windowprotocol/ProtocolView.h"
#include "timer/ZentTimer.h"
#include "vcl/Forms.h"

#include <cstdint>
#include <vector>

// Timer1: the channel monitor asks for the received DMX this often.
constexpr std::uint32_t MonitorPeriodMs = 333;
// Timer2: a snapshot reads what arrives this long after its request.
constexpr std::uint32_t SnapshotPeriodMs = 50;

// Also the view the interface protocol reports to, from construction on.
class TForm1 : public TForm, public TProtocolView {
public:
    TForm1();
    ~TForm1() override;

    TscMemo* scMemo1; // the log
    TscButton* scButton1; // "Read Snapshot" ("Reading..." while one is read)
    TscButton* scButton2; // "Quit"
    TscComboBox* devlist; // the interfaces found
    TscSpinEdit* chnlcnt; // the channel count box
    TscLabel* scLabel1; // "Channel Count:"
    TscPanel* scPanel1; // the channel monitor, in the log's place
    TscButton* scButton3; // "Read Monitor"
    // "Line status" on the panel's bottom edge: how long no DMX has come;
    // hidden while the line is live. Made after the channel labels, so it
    // is painted above them.
    TscLabel* linestatus = nullptr;
    TZentTimer* Timer1; // the monitor's tick, MonitorPeriodMs
    TZentTimer* Timer2; // the end of a snapshot, SnapshotPeriodMs

    void FormCreate(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormResize(TObject* Sender);
    void scButton1Click(TObject* Sender); // "Read Snapshot"
    void scButton2Click(TObject* Sender); // "Quit"
    void scButton3Click(TObject* Sender); // "Read Monitor"
    void Timer1Timer(TObject* Sender); // a monitor tick
    void Timer2Timer(TObject* Sender); // a snapshot's end
    void drawlabels(); // the channel labels, at start-up
    void CreateLineStatus(); // after drawlabels
    void PlaceLineStatus(); // along the panel's bottom edge
    // After a tick's look for a packet: live, or quiet for how long.
    void ShowLineStatus(bool gotLevels);

    // TProtocolView: the log view, the device list, the channel count box.
    void AddLogLine(const UnicodeString& line) override;
    void AddDeviceListItem(const UnicodeString& item) override;
    int ChannelCountValue() override;
    void ProcessMessages() override;
};

extern TForm1* Form1;

// True while FormCreate runs its steps; keeps resizes away from the labels.
extern bool Creating;
// Number of channel labels, fixed at start-up from the channel count box.
extern int ChannelCount;
extern std::vector<TscLabel*> ChannelLabels;

// Writes the slots of the reply's first frame of levels into the channel
// labels, one each, and blanks the labels past its last slot: true. False
// when the reply held no frame of levels; the labels then keep their text.
bool ShowChannelValues(const ByteString& reply);

// Where a channel label stands: the layout rule over the panel width W,
// advanced one label at a time.
struct TLabelCursor {
    int Left = 4;
    int Top = 4;
    void Advance(int panelWidth);
};
