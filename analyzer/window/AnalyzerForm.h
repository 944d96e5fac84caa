// Lumivane Analyzer's window: it places the controls and wires their
// handlers to the session and the views; what it shows is computed in the
// views (GridView.h, StatusView.h, ScopeView.h) and painted by AnalyzerPaint.h.
#pragma once

#include "analyzer/AnalyzerSession.h"
#include "analyzer/window/GridView.h"
#include "analyzer/window/StatusView.h"
#include "source/SourceList.h"
#include "timer/ZentTimer.h"
#include "vcl/Forms.h"
#include "vcl/PaintBox.h"

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The settings section of the analyzer's own file.
inline constexpr const char* AnalyzerSection = "Analyzer";
// The name its settings file goes by in the user's folder when installed.
inline constexpr const char* AnalyzerProgram = "Lumivane-Analyzer";
// The smallest client size at which the controls still fit: the top row's
// buttons side by side, the line status box above the recording line.
inline constexpr TSize AnalyzerSmallestClient{822, 712};
// The status ticks this often while no frame comes.
constexpr std::uint32_t StatusPeriodMs = 100;

// The interface -d named on the command line; empty for the stored one.
extern std::string AnalyzerStartDevice;

class TAnalyzerForm : public TForm {
public:
    TAnalyzerForm();
    ~TAnalyzerForm() override;

    TscComboBox* source; // "Source"
    TscComboBox* format; // "Format"
    TscButton* reset; // "Reset"
    TscButton* freeze; // "Freeze" / "Run"
    TscButton* record; // "Record…" / "Stop recording"
    TscButton* exportCsv; // "Export CSV"
    TscPaintBox* grid; // "Channels"
    TscLabel* details; // the selected channel
    TscPaintBox* legend; // "Legend"
    TscPaintBox* status; // "Line status"
    std::array<TscSpinEdit*, 4> scopeChannels; // "Scope channel 1".."4"
    TscComboBox* scopeWindow; // "10 s", "60 s"
    TscComboBox* trigger; // "Trigger: off", "up", "down"
    TscSpinEdit* triggerLevel;
    TscPaintBox* scope; // "Scope"
    TscLabel* recording; // "Recording to <file>: ..."
    TZentTimer* statusTimer;

    void FormCreate(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);

    // A frame waits in the hand-over (or the interface was lost).
    void FrameArrived();
    // The status, the recording and a still scope, while frames come or not.
    void StatusTick(TObject* Sender);

    int SelectedChannel() const { return FSelected; }
    ValueFormat Format() const { return FFormat; }
    AnalyzerSession& Session() { return FSession; }
    // The device each Source item reads ("virtual", a serial number, a port,
    // a network universe as -d names it).
    std::vector<std::string> SourceDevices() const
    {
        std::vector<std::string> devices;
        for (const ListedSource& listed : FSources)
            devices.push_back(listed.device);
        return devices;
    }

private:
    void ListSources(const std::string& chosen);
    void StartReading(const std::string& device);
    void SourceChanged();
    void FormatChanged(ValueFormat format);
    void ScopeChanged();
    void Select(int channel);
    void GridKey(const TKeyPress& key);
    void ResetFigures();
    void ToggleFreeze();
    void ToggleRecording();
    void ExportScope();
    void ShowChannels();
    void ShowStatus();
    void ShowScope();
    void ShowRecording();
    void ShowDetails();
    void LoadSettings();
    void SaveSettings();

    // Set false when the form goes: a wake queued before that finds it gone.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
    AnalyzerSession FSession;
    GridLayout FLayout;
    ChannelsCopy FShown{};
    ChannelsCopy FNext{};
    ScopeCopy FScope;
    LineSnapshot FLine;
    std::vector<StatusLine> FStatus;
    std::vector<ListedSource> FSources; // as the Source list shows them
    // The network universes read before, newest first, kept in the settings
    // so that each stays in the Source list.
    std::vector<std::string> FNetworkSources;
    std::string FMessage; // a lost or unopened interface, in the line status
    int FSelected = 1;
    ValueFormat FFormat = ValueFormat::Decimal;
    std::chrono::microseconds FScopeShownAt{0};
};

extern TAnalyzerForm* AnalyzerForm;
