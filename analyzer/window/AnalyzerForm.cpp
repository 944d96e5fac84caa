/*
 * Builds the analyzer's window and keeps it in step with a session that reads a DMX source on
 * another thread. The session queues wakes for the main thread, where FrameArrived copies the
 * channels and, at a limited rate, the scope, while a timer refreshes the status and recording
 * lines. The paint handlers work from the copies FShown, FStatus, FLine and FScope instead of
 * asking the session. Settings are loaded before the first source is started; on closing, reading
 * and recording end before the settings are saved.
 */
#include "analyzer/window/AnalyzerForm.h"

#include "analyzer/window/AnalyzerPaint.h"
#include "analyzer/window/SentenceText.h"
#include "frontend/FormPlace.h"
#include "line/CountText.h"
#include "os/MonotonicClock.h"
#include "settings/Settings.h"
#include "source/NetworkSource.h"
#include "source/SourceList.h"
#include "base/Dialogs.h"
#include "base/FileDialogs.h"
#include "base/IniFile.h"
#include "base/Synchronize.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

TAnalyzerForm* AnalyzerForm = nullptr;
// When not empty, LoadSettings takes this source instead of the stored one.
std::string AnalyzerStartDevice;

namespace {

// The positions in the constructor are measured in this client size: the grid's 8 + 1008 leaves a
// margin of 8 at the right.
constexpr int DesignedClientWidth = 1024;
constexpr int DesignedClientHeight = 720;
const UnicodeString RecordCaption = "Record\u2026";
const UnicodeString StopRecordingCaption = "Stop recording";
// The scope is redrawn at most this often: its copy is the largest.
constexpr std::chrono::microseconds ScopeRefresh{33'000};
// Network universes kept in the Source list.
constexpr std::size_t KeptNetworkSources = 8;

// The settings' list of network universes: -d names separated by spaces,
// which none of them holds.
std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        // The last word has no space after it: find then gives npos, which min turns into the
        // text's length.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        // Repeated spaces make no empty words: "a  b" gives "a" and "b".
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

constexpr TDesign FormDesign{DesignedClientWidth, DesignedClientHeight};

TscLabel* NameLabel(TWinControl* parent, const char* text, int left, int top, TWinControl* names)
{
    auto* label = FormDesign.Place<TscLabel>(parent, "", nullptr, left, top, 44, 13, akLeft | akTop);
    label->SetCaption(text);
    label->SetFocusControl(names);
    return label;
}

std::filesystem::path PathOf(const std::string& utf8)
{
    // Going through u8string makes the path read the bytes as UTF-8; a plain string would be taken
    // in the platform's own narrow encoding, which differs on Windows.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Lowered(std::string text)
{
    // The parameter is an unsigned char because tolower is undefined for negative values, which
    // bytes above 127 can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

// Places the controls and connects their handlers, but reads no settings and starts no source;
// FormCreate does that. FAlive must be declared ahead of FSession in the class, because the
// session's callback copies it here.
TAnalyzerForm::TAnalyzerForm()
    : TForm(DesignedClientWidth, DesignedClientHeight), FSession([alive = FAlive, this] {
          // The reading thread: one wake per frame taken, so nothing piles up.
          Queue([alive, this] {
              // Tested before anything of the form is touched: a wake may still be queued when the
              // form has been destroyed, and the closure's own copy of FAlive tells it so.
              if (*alive)
                  FrameArrived();
          });
      })
{
    SetName("AnalyzerForm");
    SetCaption("Lumivane Analyzer");
    SetIcon({"lumivane"});
    SetFont({"Tahoma", 8});

    source = FormDesign.Place<TscComboBox>(this, "source", "Source", 56, 8, 220, 22, akLeft | akTop);
    NameLabel(this, "Source:", 8, 12, source);
    format = FormDesign.Place<TscComboBox>(this, "format", "Format", 336, 8, 110, 22, akLeft | akTop);
    NameLabel(this, "Format:", 288, 12, format);
    // The items must stand in the order of ValueFormat's values, because the list's index and the
    // enum are cast to each other.
    for (ValueFormat f : {ValueFormat::Decimal, ValueFormat::Hexadecimal, ValueFormat::Percent})
        format->Items()->Add(Utf8ToUi(std::string(FormatName(f))));
    reset = FormDesign.Place<TscButton>(this, "reset", "Reset", 456, 7, 70, 24, akLeft | akTop);
    reset->SetCaption("Reset");
    freeze = FormDesign.Place<TscButton>(this, "freeze", "Freeze", 532, 7, 70, 24, akLeft | akTop);
    freeze->SetCaption("Freeze");
    record = FormDesign.Place<TscButton>(this, "record", "Record", 608, 7, 110, 24, akLeft | akTop);
    record->SetCaption(RecordCaption);
    exportCsv = FormDesign.Place<TscButton>(this, "exportCsv", "Export CSV", 724, 7, 90, 24, akLeft | akTop);
    exportCsv->SetCaption("Export CSV");

    grid = FormDesign.Place<TscPaintBox>(this, "grid", "Channels", 8, 40, 1008, 272, akLeft | akTop | akRight);
    grid->SetPartsRole(TPartsRole::Cells);
    details = FormDesign.Place<TscLabel>(this, "details", "Selected channel", 8, 318, 1008, 17, akLeft | akTop | akRight);
    details->SetAutoSize(false);
    legend = FormDesign.Place<TscPaintBox>(this, "legend", "Legend", 8, 340, 1008, 20, akLeft | akTop | akRight);
    legend->SetPartsRole(TPartsRole::Lines);
    // Beside the scope, wide enough for the frame interval's four figures and
    // a "DMX back after" at their length.
    status = FormDesign.Place<TscPaintBox>(this, "status", "Line status", 616, 368, 400, 320, akTop | akRight);
    status->SetPartsRole(TPartsRole::Lines);

    for (int i = 0; i < 4; ++i) {
        const std::string name = "scopeChannel" + std::to_string(i + 1);
        const std::string accessible = "Scope channel " + std::to_string(i + 1);
        // Each step of 62 leaves 6 between boxes 56 wide: they start at 56, 118, 180 and 242, and
        // the last ends at 298, before the window list at 308.
        auto* spin =
            FormDesign.Place<TscSpinEdit>(this, name.c_str(), accessible.c_str(), 56 + i * 62, 368, 56, 22, akLeft | akTop);
        // Zero stands for no channel; ScopeChanged leaves such a box out.
        spin->SetMinValue(0);
        spin->SetMaxValue(512);
        spin->OnChange = [this](TObject*) { ScopeChanged(); };
        scopeChannels[static_cast<std::size_t>(i)] = spin;
    }
    NameLabel(this, "Scope:", 8, 372, scopeChannels[0]);
    scopeWindow = FormDesign.Place<TscComboBox>(this, "scopeWindow", "Scope window", 308, 368, 70, 22, akLeft | akTop);
    // Index 1 is read as 60 s in ScopeChanged and SaveSettings, so the order of these two matters.
    scopeWindow->Items()->Add("10 s");
    scopeWindow->Items()->Add("60 s");
    trigger = FormDesign.Place<TscComboBox>(this, "trigger", "Trigger", 386, 368, 110, 22, akLeft | akTop);
    // ScopeChanged reads these by index: 1 is up, 2 is down, anything else is off.
    trigger->Items()->Add("Trigger: off");
    trigger->Items()->Add("up");
    trigger->Items()->Add("down");
    triggerLevel = FormDesign.Place<TscSpinEdit>(this, "triggerLevel", "Trigger level", 504, 368, 56, 22, akLeft | akTop);
    triggerLevel->SetMinValue(0);
    triggerLevel->SetMaxValue(255);
    scope = FormDesign.Place<TscPaintBox>(this, "scope", "Scope", 8, 396, 600, 292, akLeft | akTop | akRight | akBottom);
    scope->SetPartsRole(TPartsRole::Lines);
    recording = FormDesign.Place<TscLabel>(this, "recording", "Recording", 8, 696, 1008, 17, akLeft | akRight | akBottom);
    recording->SetAutoSize(false);

    SetTabOrder({grid, source, format, reset, freeze, record, exportCsv, status, scopeChannels[0], scopeChannels[1],
                 scopeChannels[2], scopeChannels[3], scopeWindow, trigger, triggerLevel, scope});

    grid->OnPaint = [this](TCanvas& c) { PaintGrid(c, FLayout, FShown, FFormat, FSelected, grid->Focused()); };
    grid->OnKeyDown = [this](const TKeyPress& key) { GridKey(key); };
    grid->OnMouseDown = [this](TPoint at) {
        // A result of 0 is taken as no channel at that point, and the selection stays.
        if (const int channel = FLayout.ChannelAt(at))
            Select(channel);
    };
    grid->OnPartCount = [] { return GridLayout::Channels; };
    // Parts count from 0 and channels from 1, so part 0 is channel 1, held in FShown[0].
    grid->OnPart = [this](int i) { return CellPart(i + 1, FShown[static_cast<std::size_t>(i)], FFormat, FLayout); };
    grid->OnFocusedPart = [this] { return FSelected - 1; };
    legend->OnPaint = [this](TCanvas& c) { PaintLegend(c, legend->Width(), legend->Height()); };
    legend->OnPartCount = [] { return 4; };
    legend->OnPart = [this](int i) {
        return LegendParts(legend->Width(), legend->Height())[static_cast<std::size_t>(i)];
    };
    // Paints from FStatus and FLine as ShowStatus last left them, so the rows and the interval
    // figures come from the same refresh.
    status->OnPaint = [this](TCanvas& c) { PaintStatus(c, status->Width(), FStatus, FLine.intervals); };
    status->OnPartCount = [this] { return static_cast<int>(FStatus.size()); };
    status->OnPart = [this](int i) {
        const StatusLine& line = FStatus[static_cast<std::size_t>(i)];
        return TPaintPart{Utf8ToUi(line.title), Utf8ToUi(line.text), {}, StatusLineRect(i, status->Width())};
    };
    scope->OnPaint = [this](TCanvas& c) { PaintScope(c, scope->Width(), scope->Height(), FScope); };
    scope->OnPartCount = [this] { return static_cast<int>(FScope.channels.size()); };
    scope->OnPart = [this](int i) {
        // The part count comes from FScope's channels, so both handlers must look at the same copy
        // for the index to fit.
        return ScopeParts(FScope, FFormat, scope->Width(), scope->Height())[static_cast<std::size_t>(i)];
    };
    scope->OnKeyDown = [this](const TKeyPress& key) {
        if (key.Key == TKey::Space)
            ToggleFreeze();
    };

    source->OnChange = [this](TObject*) { SourceChanged(); };
    // An index of -1, when nothing is chosen, becomes the first format instead of a value outside
    // the enum.
    format->OnChange = [this](TObject*) { FormatChanged(static_cast<ValueFormat>(std::max(format->ItemIndex(), 0))); };
    scopeWindow->OnChange = [this](TObject*) { ScopeChanged(); };
    trigger->OnChange = [this](TObject*) { ScopeChanged(); };
    triggerLevel->OnChange = [this](TObject*) { ScopeChanged(); };
    reset->OnClick = [this](TObject*) { ResetFigures(); };
    freeze->OnClick = [this](TObject*) { ToggleFreeze(); };
    record->OnClick = [this](TObject*) { ToggleRecording(); };
    exportCsv->OnClick = [this](TObject*) { ExportScope(); };

    statusTimer = new TZentTimer(this);
    statusTimer->SetInterval(StatusPeriodMs);
    statusTimer->SetOnTimer([this](TObject* s) { StatusTick(s); });

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
    // The cells' places follow from the grid's width, so painting, mouse hits and partial repaints
    // need the new layout at once.
    OnResize = [this](TObject*) {
        FLayout = GridLayout::ForWidth(grid->Width());
        grid->Invalidate();
    };
}

TAnalyzerForm::~TAnalyzerForm()
{
    *FAlive = false;
    // FAlive is already false here, so wakes queued up to the end of the reading do nothing when
    // they run later.
    FSession.Stop();
    FSession.Recording().Stop();
}

void TAnalyzerForm::FormCreate(TObject*)
{
    // Must come before LoadSettings, which starts the reading and through ShowChannels already
    // asks for cell rectangles.
    FLayout = GridLayout::ForWidth(grid->Width());
    LoadSettings();
    // Ticks begin once the settings are in place and the first source has been tried.
    statusTimer->SetEnabled(true);
    grid->SetFocus();
    ShowDetails();
}

void TAnalyzerForm::FormCloseQuery(TObject*, bool&)
{
    // Stops the ticks first, so none refreshes the window during the shutdown below. The second
    // parameter is left as it came, so nothing here holds the closing back.
    statusTimer->SetEnabled(false);
    // The interface goes back to output only.
    FSession.Stop();
    // Reading has ended by now, so the recorder just writes out what is queued and closes its
    // file.
    FSession.Recording().Stop();
    SaveSettings();
}

// ---- settings ---------------------------------------------------------------

void TAnalyzerForm::LoadSettings()
{
    const TIniFile ini(SettingsFileName(AnalyzerProgram));
    LoadFormPlace(*this, ini, AnalyzerSection, AnalyzerSmallestClient);
    // A stored name that matches none of the three leaves FFormat at its initial value.
    const std::string storedFormat = ini.ReadString(AnalyzerSection, "Format", "Decimal");
    for (ValueFormat f : {ValueFormat::Decimal, ValueFormat::Hexadecimal, ValueFormat::Percent})
        if (FormatName(f) == storedFormat)
            FFormat = f;
    format->SetItemIndex(static_cast<int>(FFormat));
    for (std::size_t i = 0; i < scopeChannels.size(); ++i) {
        const int fallback = i == 0 ? FSelected : 0; // the selected channel in the first
        scopeChannels[i]->SetValue(ini.ReadInteger(AnalyzerSection, "ScopeChannel" + std::to_string(i + 1), fallback));
    }
    // The setting holds seconds, not the list's index; a value other than 60 gives the 10 s
    // window.
    scopeWindow->SetItemIndex(ini.ReadInteger(AnalyzerSection, "ScopeWindow", 10) == 60 ? 1 : 0);
    // Trigger and level are not stored: each start begins with the trigger off and the level at
    // 128.
    trigger->SetItemIndex(0);
    triggerLevel->SetValue(128);
    // Hands the values set above to the session as one group, before a source delivers frames.
    ScopeChanged();
    // Words that NetworkDescription does not recognise are skipped, and the list stops growing at
    // eight entries.
    for (const std::string& kept : SplitWords(ini.ReadString(AnalyzerSection, "NetworkSources", "")))
        if (NetworkDescription(kept) && FNetworkSources.size() < KeptNetworkSources)
            FNetworkSources.push_back(kept);
    const std::string device =
        AnalyzerStartDevice.empty() ? ini.ReadString(AnalyzerSection, "Source", "") : AnalyzerStartDevice;
    // Listing the sources fixes the backend: a port or "virtual" must choose
    // it first, or it is not among them.
    ChooseBackendFor(device);
    ListSources(device);
    // With nothing listed there is no index to use, so the wanted name itself is tried and a
    // failure gives the user a message.
    StartReading(FSources.empty() ? device : FSources[static_cast<std::size_t>(source->ItemIndex())].device);
}

void TAnalyzerForm::SaveSettings()
{
    const std::string file = SettingsFileName(AnalyzerProgram);
    PrepareSettingsFolder(file);
    TIniFile ini(file);
    SaveFormPlace(*this, ini, AnalyzerSection);
    const int chosen = source->ItemIndex();
    // When no listed source is chosen, the stored one is left as it was.
    if (chosen >= 0 && chosen < static_cast<int>(FSources.size()))
        ini.WriteString(AnalyzerSection, "Source", FSources[static_cast<std::size_t>(chosen)].device);
    std::string networkSources;
    // A space goes before each name but the first, the form SplitWords takes apart again.
    for (const std::string& kept : FNetworkSources)
        networkSources += (networkSources.empty() ? "" : " ") + kept;
    ini.WriteString(AnalyzerSection, "NetworkSources", networkSources);
    ini.WriteString(AnalyzerSection, "Format", std::string(FormatName(FFormat)));
    for (std::size_t i = 0; i < scopeChannels.size(); ++i)
        ini.WriteInteger(AnalyzerSection, "ScopeChannel" + std::to_string(i + 1), scopeChannels[i]->ValueAsInt());
    ini.WriteInteger(AnalyzerSection, "ScopeWindow", scopeWindow->ItemIndex() == 1 ? 60 : 10);
}

// ---- source -----------------------------------------------------------------

// The sources, with `chosen` (a -d name) chosen; an empty one chooses the
// last interface listed, as lumivane-dump does.
void TAnalyzerForm::ListSources(const std::string& chosen)
{
    // Done before listing, so that the call below gets the kept list as this one leaves it.
    KeepNetworkSource(FNetworkSources, chosen, KeptNetworkSources);
    // The leading :: is needed: without it the name would mean this member function.
    const SourceChoice choice = ::ListSources(chosen, FNetworkSources);
    FSources = choice.sources;
    // Items are added without clearing, so the box must be empty on entry; its indexes then match
    // those of FSources.
    for (const ListedSource& listed : FSources)
        source->Items()->Add(Utf8ToUi(listed.shown));
    source->SetItemIndex(static_cast<int>(choice.chosen));
}

void TAnalyzerForm::StartReading(const std::string& device)
{
    std::string error;
    // A message from an earlier source would otherwise keep covering the line state.
    FMessage.clear();
    if (!FSession.Start(device, error))
        FMessage = AsSentence(error);
    // Refreshed after a failure as well, so that the message appears without waiting for the next
    // tick.
    ShowChannels();
    ShowStatus();
    ShowScope();
}

void TAnalyzerForm::SourceChanged()
{
    const int chosen = source->ItemIndex();
    // Covers an empty choice (-1) as well as an index beyond the list.
    if (chosen < 0 || chosen >= static_cast<int>(FSources.size()))
        return;
    const auto i = static_cast<std::size_t>(chosen);
    // The old interface goes back to output only and is closed before the
    // backend of the new one is chosen: a backend changes only with no
    // interface open.
    FSession.Stop();
    // On refusal the old source is already stopped, so nothing is being read until another one is
    // chosen.
    if (!SwitchBackendFor(FSources[i])) {
        FMessage = "Cannot change to " + FSources[i].device + " while another interface is open";
        ShowStatus();
        return;
    }
    StartReading(FSources[i].device);
}

// ---- frames -----------------------------------------------------------------

void TAnalyzerForm::FrameArrived()
{
    std::string lostText;
    // A loss is looked at before frames. Asking Reading() first keeps a wake that runs after the
    // stop from handling a loss again.
    if (FSession.Reading() && FSession.HandOver().Lost(lostText)) {
        // The reading thread has ended by itself, but it still has to be joined and its source
        // stopped.
        FSession.Stop();
        FMessage = AsSentence(lostText);
        ShowStatus();
        return;
    }
    HandOverCounts counts;
    // Nothing new to take, so no copying or repainting is done for this wake.
    if (!FSession.HandOver().Take(counts))
        return;
    ShowChannels();
    // At 44 frames/s a frame comes about every 23 ms, so with a limit of 33 ms roughly every
    // second one redraws the scope.
    if (MonotonicNow() - FScopeShownAt >= ScopeRefresh)
        ShowScope();
}

void TAnalyzerForm::StatusTick(TObject*)
{
    ShowStatus();
    ShowRecording();
    // Draws what FrameArrived passed over when frames stop coming: without this the last samples
    // would stay off the plot.
    if (MonotonicNow() - FScopeShownAt >= ScopeRefresh)
        ShowScope();
}

// Repaints only the cells whose text or colour changed.
void TAnalyzerForm::ShowChannels()
{
    FSession.CopyChannels(FNext);
    for (int channel = 1; channel <= GridLayout::Channels; ++channel) {
        const auto i = static_cast<std::size_t>(channel - 1);
        const ChannelChanges& was = FShown[i];
        const ChannelChanges& now = FNext[i];
        if (was.value != now.value || was.state != now.state)
            grid->InvalidateRect(FLayout.CellRect(channel));
    }
    // The count of changes is compared for the selected channel alone: a new count by itself
    // repaints no cell, but it does refresh the details.
    const auto selected = static_cast<std::size_t>(FSelected - 1);
    const bool selectedChanged = FShown[selected].value != FNext[selected].value ||
        FShown[selected].state != FNext[selected].state || FShown[selected].changes != FNext[selected].changes;
    // Both comparisons need the old values, so they stand before this copy; ShowDetails reads
    // FShown and has to come after it.
    FShown = FNext;
    if (selectedChanged) {
        grid->PartChanged(FSelected - 1);
        ShowDetails();
    }
}

void TAnalyzerForm::ShowStatus()
{
    // Once reading has ended FLine is not renewed, so the last figures stay visible.
    if (FSession.Reading())
        FLine = FSession.CopyLine(FSession.Now());
    std::vector<StatusLine> lines = StatusLines(FLine);
    // The message takes the place of the line state in the list just built and is put there again
    // on each refresh, until StartReading clears it.
    if (!FMessage.empty())
        lines[LineStateLine] = {LineTitle, FMessage, StatusKind::Warning};
    if (const std::string notice = FSession.SourceNotice(); !notice.empty())
        lines.push_back({SourceNoticeTitle, AsSentence(notice), StatusKind::Warning});
    // The notice adds a row when it appears and removes it when it goes; the row by row comparison
    // below needs equal lengths, so the list is replaced whole.
    if (lines.size() != FStatus.size()) {
        FStatus = lines;
        status->Invalidate();
        return;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Unchanged rows are neither repainted nor announced, although this runs on every tick.
        if (lines[i].text == FStatus[i].text && lines[i].kind == FStatus[i].kind)
            continue;
        FStatus[i] = lines[i];
        status->InvalidateRect(StatusLineRect(static_cast<int>(i), status->Width()));
        status->PartChanged(static_cast<int>(i));
    }
}

void TAnalyzerForm::ShowScope()
{
    // Stamped here, so redraws caused by buttons and settings also count towards the limit on
    // refreshes.
    FScopeShownAt = MonotonicNow();
    FScope = FSession.CopyScope();
    scope->Invalidate();
    // Follows the copied state and not the last click, because a trigger can freeze the plot by
    // itself.
    freeze->SetCaption(FScope.frozen ? "Run" : "Freeze");
}

void TAnalyzerForm::ShowRecording()
{
    // A single copy is used throughout, so the text and the button's caption agree with each
    // other.
    const Recorder::Status s = FSession.Recording().GetStatus();
    std::string text;
    // A running recording comes first, then the reason one stopped by itself, then the summary of
    // a finished one; before the first recording the text stays empty.
    if (s.recording) {
        // Whole seconds, cut and not rounded: 2,900,000 us shows as 2 s.
        text = "Recording to " + s.file + ": " + std::to_string(s.time.count() / 1'000'000) + " s, " +
            Counted(s.written, "frame");
        if (s.dropped)
            text += ", " + std::to_string(s.dropped) + " dropped";
    } else if (!s.error.empty()) {
        text = s.error;
    } else if (!s.file.empty()) {
        text = "Recorded " + Counted(s.written, "frame") + " to " + s.file;
    }
    recording->SetCaption(Utf8ToUi(text));
    // The caption returns to Record after a failed write too, without a click.
    record->SetCaption(s.recording ? StopRecordingCaption : RecordCaption);
}

void TAnalyzerForm::ShowDetails()
{
    details->SetCaption(Utf8ToUi(ChannelDetails(FSelected, FShown[static_cast<std::size_t>(FSelected - 1)], FFormat)));
}

// ---- the grid's keys and selection --------------------------------------------

void TAnalyzerForm::Select(int channel)
{
    // Choosing the same channel again repaints and announces nothing.
    if (channel == FSelected)
        return;
    // The old cell is repainted as well, since it has to lose its mark.
    grid->InvalidateRect(FLayout.CellRect(FSelected));
    FSelected = channel;
    grid->InvalidateRect(FLayout.CellRect(FSelected));
    grid->PartFocused(FSelected - 1);
    ShowDetails();
}

void TAnalyzerForm::GridKey(const TKeyPress& key)
{
    switch (key.Key) {
    case TKey::Space:
        ToggleFreeze();
        return;
    case TKey::Other:
        if (key.Char == u'r' || key.Char == u'R')
            ResetFigures();
        else if (key.Char == u'f' || key.Char == u'F')
            FormatChanged(NextFormat(FFormat));
        return;
    default:
        // Keys without a case of their own go to the layout; when it answers with the current
        // channel, Select does nothing.
        Select(FLayout.Move(FSelected, key.Key));
    }
}

void TAnalyzerForm::FormatChanged(ValueFormat f)
{
    FFormat = f;
    // The F key comes here without passing through the list, so the list is set to agree.
    format->SetItemIndex(static_cast<int>(f));
    // The format alters the text of the values in general, so the whole grid is repainted and not
    // single cells.
    grid->Invalidate();
    scope->Invalidate();
    ShowDetails();
}

// ---- buttons ----------------------------------------------------------------

void TAnalyzerForm::ResetFigures()
{
    FSession.Reset();
    // Shows the figures after the reset at once, even on a line where no frame follows.
    ShowChannels();
    ShowStatus();
}

void TAnalyzerForm::ToggleFreeze()
{
    // Asks the session and not the caption, because a trigger may have frozen the plot since the
    // last redraw.
    if (FSession.ScopeFrozen())
        FSession.RunScope();
    else
        FSession.FreezeScope();
    ShowScope();
}

void TAnalyzerForm::ScopeChanged()
{
    ScopeSettings settings;
    // Emptied first, so that channels a new ScopeSettings may start with do not mix with the
    // boxes.
    settings.channels.clear();
    // Boxes at 0 are skipped and the rest move up: 5, 0, 7, 0 gives {5, 7}. The first one left is
    // the trigger's channel.
    for (TscSpinEdit* spin : scopeChannels)
        if (const int channel = spin->ValueAsInt())
            settings.channels.push_back(channel);
    settings.window = scopeWindow->ItemIndex() == 1 ? ScopeWindow::Seconds60 : ScopeWindow::Seconds10;
    const int mode = trigger->ItemIndex();
    settings.trigger = mode == 1 ? TriggerMode::CrossingUp : mode == 2 ? TriggerMode::CrossingDown : TriggerMode::Off;
    // The box is limited to 0..255, so the value fits a byte.
    settings.level = static_cast<std::uint8_t>(triggerLevel->ValueAsInt());
    FSession.SetScope(settings);
    ShowScope();
}

void TAnalyzerForm::ToggleRecording()
{
    Recorder& recorder = FSession.Recording();
    // A recording that stopped on a failed write no longer counts as running, so the next click
    // asks for a new file.
    if (recorder.GetStatus().recording) {
        // Returns after the queue is written and the file closed, so the count shown next is the
        // final one.
        recorder.Stop();
        ShowRecording();
        return;
    }
    UnicodeString chosen;
    const TSaveRequest request{
        "Record the line", "recording.txt", {{"Text recordings", "*.txt"}, {"CSV recordings", "*.csv"}}};
    if (!PromptForSaveFileName(request, chosen))
        return;
    const std::string file = UiToUtf8(chosen);
    // The file's extension chooses the format: csv, else the text lines.
    const DumpFormat fileFormat = Lowered(file).ends_with(".csv") ? DumpFormat::Csv : DumpFormat::Text;
    std::string error;
    if (!recorder.Start(file, fileFormat, error)) {
        recording->SetCaption(Utf8ToUi(error));
        MessageDlg(Utf8ToUi(error), TMsgDlgType::mtError, mbOK, 0);
        return;
    }
    ShowRecording();
}

void TAnalyzerForm::ExportScope()
{
    UnicodeString chosen;
    if (!PromptForSaveFileName({"Export the scope", "scope.csv", {{"CSV files", "*.csv"}}}, chosen))
        return;
    const std::string file = UiToUtf8(chosen);
    // Opening replaces an existing file; binary mode keeps the line ends as ExportCsv wrote them
    // on Windows too.
    std::ofstream out(PathOf(file), std::ios::binary);
    out << FSession.ExportScopeCsv();
    // Closed by hand before the test: the last buffered bytes may fail only here, and the
    // destructor would not report it.
    out.close();
    if (!out)
        MessageDlg(Utf8ToUi("Cannot write " + file), TMsgDlgType::mtError, mbOK, 0);
}
