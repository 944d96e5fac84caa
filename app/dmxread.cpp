#include "dmxread.h"

#include "LineStatus.h"
#include "line/LineWatch.h"
#include "settings/Settings.h"
#include "frontend/FormPlace.h"
#include "device/D2XXUnit.h"
#include "base/IniFile.h"
#include "windowprotocol/DmxDecode.h"
#include "windowprotocol/USBDMXPro.h"

TForm1* Form1 = nullptr;
bool Creating = false;
int ChannelCount = 0;
std::vector<TscLabel*> ChannelLabels;

namespace {

constexpr int DesignedClientWidth = 635;
constexpr int DesignedClientHeight = 299;
const UnicodeString ReadingCaption = "Reading...";
const UnicodeString SnapshotCaption = "Read Snapshot";
// The status line is one label row high.
constexpr int LineStatusHeight = 17;

// When the last tick that brought a frame of levels ran, or when the
// monitor was started if none has since.
std::chrono::microseconds LevelsSeenAt{0};

constexpr TDesign FormDesign{DesignedClientWidth, DesignedClientHeight};

} // namespace

TForm1::TForm1() : TForm(DesignedClientWidth, DesignedClientHeight)
{
    SetName("Form1");
    SetCaption("Lumivane");
    SetIcon({"lumivane"});
    // Tahoma where installed, else the desktop's sans-serif at that size.
    SetFont({"Tahoma", 8});

    scMemo1 = FormDesign.Place<TscMemo>(this, "scMemo1", "Log", 8, 8, 617, 201, akLeft | akTop | akRight | akBottom);
    scButton1 = FormDesign.Place<TscButton>(this, "scButton1", "Read Snapshot", 530, 215, 97, 33, akRight | akBottom);
    scButton1->SetCaption(SnapshotCaption);
    scButton2 = FormDesign.Place<TscButton>(this, "scButton2", "Quit", 530, 266, 97, 25, akRight | akBottom);
    scButton2->SetCaption("Quit");
    devlist = FormDesign.Place<TscComboBox>(this, "devlist", "Interfaces", 8, 224, 337, 22, akLeft | akBottom);
    devlist->SetItemHeight(16);
    chnlcnt = FormDesign.Place<TscSpinEdit>(this, "chnlcnt", "Channel Count", 89, 252, 73, 21, akLeft | akBottom);
    chnlcnt->SetMinValue(0);
    chnlcnt->SetMaxValue(512);
    scLabel1 = FormDesign.Place<TscLabel>(this, "scLabel1", nullptr, 8, 255, 75, 13, akLeft | akBottom);
    scLabel1->SetCaption("Channel Count:");
    scLabel1->SetFocusControl(chnlcnt);
    scPanel1 = FormDesign.Place<TscPanel>(this, "scPanel1", "Channel monitor", 41, 32, 121, 73, 0);
    scPanel1->SetVisible(false);
    scButton3 = FormDesign.Place<TscButton>(this, "scButton3", "Read Monitor", 424, 215, 97, 33, akRight | akBottom);
    scButton3->SetCaption("Read Monitor");

    SetTabOrder({scMemo1, scButton1, scButton2, devlist, chnlcnt, scPanel1, scButton3});

    Timer1 = new TZentTimer(this);
    Timer1->SetInterval(MonitorPeriodMs);
    Timer1->SetOnTimer([this](TObject* s) { Timer1Timer(s); });
    Timer2 = new TZentTimer(this);
    Timer2->SetInterval(SnapshotPeriodMs);
    Timer2->SetOnTimer([this](TObject* s) { Timer2Timer(s); });

    scButton1->OnClick = [this](TObject* s) { scButton1Click(s); };
    scButton2->OnClick = [this](TObject* s) { scButton2Click(s); };
    scButton3->OnClick = [this](TObject* s) { scButton3Click(s); };

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
    OnResize = [this](TObject* s) { FormResize(s); };

    SetProtocolView(this);
}

TForm1::~TForm1()
{
    if (ProtocolView() == this)
        SetProtocolView(nullptr);
}

void TForm1::AddLogLine(const UnicodeString& line)
{
    scMemo1->Lines()->Add(line);
}

void TForm1::AddDeviceListItem(const UnicodeString& item)
{
    devlist->Items()->Add(item);
    devlist->SetItemIndex(devlist->Items()->Count() - 1);
}

int TForm1::ChannelCountValue()
{
    return chnlcnt->ValueAsInt();
}

void TForm1::ProcessMessages()
{
    Application->ProcessMessages();
}

void TForm1::FormCreate(TObject*)
{
    {
        TIniFile ini(SettingsFileName());
        chnlcnt->SetValue(ini.ReadInteger(SettingsSection, "MaxChannels", 256));
        ChannelCount = chnlcnt->ValueAsInt();
        Creating = true;
        LoadFormPlace(*this, ini, SettingsSection);
    }
    ChannelLabels.assign(static_cast<std::size_t>(ChannelCount), nullptr);
    EnumerateInterfaces();
    drawlabels();
    CreateLineStatus();
    OpenInterface();
    Creating = false;
}

void TForm1::FormCloseQuery(TObject*, bool&)
{
    // Nothing may run against the interface once closing has begun: a tick
    // handled in the loop of a box shown from here would meet it closed.
    Timer1->SetEnabled(false);
    Timer2->SetEnabled(false);
    CloseInterface();
    const std::string settingsFile = SettingsFileName();
    PrepareSettingsFolder(settingsFile);
    TIniFile ini(settingsFile);
    SaveFormPlace(*this, ini, SettingsSection);
    ini.WriteInteger(SettingsSection, "MaxChannels", chnlcnt->ValueAsInt());
}

void TForm1::scButton2Click(TObject*)
{
    Close();
}

// ---- channel monitor layout -------------------------------------------------

void TLabelCursor::Advance(int panelWidth)
{
    Left += 46;
    if (Left > panelWidth - 40) {
        Left = 4;
        Top += 17;
    }
}

void TForm1::drawlabels()
{
    // The texts' common parts made once: up to 512 labels are made here.
    const UnicodeString namePrefix = "ChannelLabel";
    const UnicodeString accessiblePrefix = "Channel ";
    TLabelCursor at;
    for (int i = 0; i < ChannelCount; ++i) {
        auto* label = new TscLabel(scPanel1);
        ChannelLabels[static_cast<std::size_t>(i)] = label;
        const UnicodeString number = IntToStr(i + 1);
        label->SetName(namePrefix + number);
        label->SetAccessibleName(accessiblePrefix + number);
        label->SetAlignment(TAlignment::taCenter);
        label->SetBounds(at.Left, at.Top, 40, 13); // placed once, not edge by edge
        label->Show();
        at.Advance(scPanel1->Width());
    }
}

void TForm1::CreateLineStatus()
{
    linestatus = new TscLabel(scPanel1);
    linestatus->SetName("linestatus");
    linestatus->SetAccessibleName("Line status");
    linestatus->SetAutoSize(false);
    linestatus->SetTransparent(false); // channel labels below the band stay hidden
    linestatus->SetAlignment(TAlignment::taCenter);
    linestatus->Hide();
    PlaceLineStatus();
}

// Along the bottom edge, inside the bevel, over the panel's whole width: the
// grid's first rows stay in view, and a row that runs under the opaque band
// does not show through its text.
void TForm1::PlaceLineStatus()
{
    linestatus->SetBounds(1, scPanel1->Height() - 1 - LineStatusHeight, scPanel1->Width() - 2, LineStatusHeight);
}

void TForm1::FormResize(TObject*)
{
    scPanel1->SetTop(scMemo1->Top());
    scPanel1->SetLeft(scMemo1->Left());
    scPanel1->SetHeight(scMemo1->Height());
    scPanel1->SetWidth(scMemo1->Width());
    if (linestatus)
        PlaceLineStatus();
    if (Creating)
        return;
    TLabelCursor at;
    for (int i = 0; i < ChannelCount; ++i) {
        TscLabel* label = ChannelLabels[static_cast<std::size_t>(i)];
        label->SetTop(at.Top);
        label->SetLeft(at.Left);
        at.Advance(scPanel1->Width());
    }
}

// ---- snapshot ---------------------------------------------------------------

void TForm1::scButton1Click(TObject*)
{
    if (Timer1->Enabled())
        scMemo1->Lines()->Clear();
    Timer1->SetEnabled(false);
    scPanel1->SetVisible(false);
    scMemo1->SetVisible(true);
    if (scButton1->Caption() != ReadingCaption) {
        scButton1->SetCaption(ReadingCaption);
        ReadingSnapshot = true;
        // A read that brings nothing routes nothing; the snapshot still says
        // that no DMX came (unless a nested click has ended it meanwhile).
        if (!SendWidgetMessage(ReceiveDmxRequest) && ReadingSnapshot)
            AppendDmxInLine(ByteString());
        Timer2->SetEnabled(true);
    } else {
        Timer2->SetEnabled(false);
        scButton1->SetCaption(SnapshotCaption);
        ResetDevice();
        SendWidgetMessage(OutputOnlyRequest);
        Application->ProcessMessages();
        ReadingSnapshot = false;
    }
}

void TForm1::Timer2Timer(TObject*)
{
    Timer2->SetEnabled(false);
    scButton1Click(this);
}

// ---- channel monitor --------------------------------------------------------

void TForm1::scButton3Click(TObject*)
{
    // Started from the log view, the monitor counts a quiet line from now;
    // clicked while it shows, it keeps counting.
    if (!scPanel1->Visible())
        LevelsSeenAt = MonitorNow();
    scMemo1->SetVisible(false);
    scPanel1->SetVisible(true);
    Timer1->SetEnabled(true);
}

bool ShowChannelValues(const ByteString& reply)
{
    const TReplyDmx dmx = DecodeReplyDmx(reply);
    if (dmx.Kind != TReplyDmx::Levels)
        return false;
    const std::size_t slots = dmx.Slots.size();
    for (std::size_t i = 0; i < ChannelLabels.size(); ++i) {
        // A label past the frame's last slot has no value: it is blank.
        const UnicodeString text = i < slots ? IntToStr(static_cast<std::uint8_t>(dmx.Slots[i])) : UnicodeString();
        ChannelLabels[i]->SetCaption(text);
    }
    return true;
}

// Labels keep the last values they showed; dimmed, they do not pass for
// live ones. Dimming a dimmed label again repaints nothing.
void TForm1::ShowLineStatus(bool gotLevels)
{
    if (!linestatus)
        return; // start-up ended before the monitor's labels were made
    const std::chrono::microseconds now = MonitorNow();
    if (gotLevels)
        LevelsSeenAt = now;
    for (TscLabel* label : ChannelLabels)
        label->SetDimmed(!gotLevels);
    if (gotLevels) {
        linestatus->Hide();
        linestatus->SetCaption(""); // nothing stale for a screen reader to read
    } else {
        linestatus->SetCaption(Utf8ToUi(NoDmxText(now - LevelsSeenAt)));
        linestatus->Show();
    }
}

void TForm1::Timer1Timer(TObject*)
{
    Timer1->SetEnabled(false);
    // Only what this tick receives counts: an earlier exchange's reply would
    // show its frame again as if the line were live.
    LastReply.clear();
    SendWidgetMessage(ReceiveDmxRequest);
    const ByteString reply = LastReply;
    Application->ProcessMessages();
    SendWidgetMessage(OutputOnlyRequest);
    ShowLineStatus(ShowChannelValues(reply));
    Application->ProcessMessages();
    Timer1->SetEnabled(true);
}
