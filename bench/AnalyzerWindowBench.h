// What the benchmarks of the analyzer's window share: the window opened on a
// device, a look after every paint of its grid, and the event loop run for a
// while.
#pragma once

#include "analyzer/window/AnalyzerForm.h"
#include "settings/Settings.h"
#include "vcl/Forms.h"
#include "vcl/Peers.h"
#include "base/Synchronize.h"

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

// The program's own event loop (the one Application->Run runs) for a while,
// ended by a call handed over from a thread that waits that long: the window
// is served as in the program, woken by its messages. (A loop of turns and
// short sleeps would measure the sleeps: under Wine a millisecond's sleep
// often lasts 10 to 15.) A quit request left from before (a main form
// closed) ends the loop early: it is run again until the time is up.
inline void RunEventsFor(std::chrono::steady_clock::duration d)
{
#ifndef _WIN32
    // Qt's loop is not yet run this way here (re-entered after the main
    // form's quit, it does not come back): turns and short sleeps, as before.
    for (const auto until = std::chrono::steady_clock::now() + d; std::chrono::steady_clock::now() < until;) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return;
#endif
    const auto end = std::chrono::steady_clock::now() + d;
    std::thread stopper([end] {
        std::this_thread::sleep_until(end);
        Queue([] { Backend::QuitEventLoop(); });
    });
    while (std::chrono::steady_clock::now() < end)
        Backend::RunEventLoop();
    stopper.join();
}
