// What the benchmarks of the analyzer's window share: the window opened on a
// device, a look after every paint of its grid, and the event loop run for a
// while.
#pragma once

#include "analyzer/window/AnalyzerForm.h"
#include "settings/Settings.h"
#include "vcl/Forms.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

// The analyzer's window reading `device`, shown, its main form.
inline void OpenAnalyzer(const std::string& device)
{
    std::remove(SettingsFileName(AnalyzerProgram).c_str()); // no earlier run's scope or format
    AnalyzerStartDevice = device;
    Application->CreateForm(AnalyzerForm);
    AnalyzerForm->Show();
}

// Closes it (the interface goes back to output only) and removes the
// settings file its close wrote beside this program.
inline void CloseAnalyzer()
{
    AnalyzerForm->Close();
    Application->DestroyMainForm();
    AnalyzerForm = nullptr;
    AnalyzerStartDevice.clear();
    std::remove(SettingsFileName(AnalyzerProgram).c_str());
}

// Calls `after` at the end of every paint of the grid, after the window's
// own painting.
inline void AfterGridPaint(std::function<void()> after)
{
    AnalyzerForm->grid->OnPaint = [paint = AnalyzerForm->grid->OnPaint, after = std::move(after)](TCanvas& c) {
        paint(c);
        after();
    };
}

// The event loop for a while: a turn, then a millisecond's sleep.
inline void RunEventsFor(std::chrono::steady_clock::duration d)
{
    const auto end = std::chrono::steady_clock::now() + d;
    while (std::chrono::steady_clock::now() < end) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
