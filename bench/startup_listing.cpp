// Start-up time of the main window with many emulated interfaces listed
// (LUMIVANE_DEVICES=virtual:N), for a small and a large N in the same run.
// Listing is linear when the time per interface stays the same: the ratio
// printed last is then near 1.
#include "settings/Settings.h"
#include "ftd2xx/BackendSelect.h"
#include "tests/support/ProgramState.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Milliseconds from creating the window to its first shown turn.
double StartUpMillis(int interfaces)
{
    setenv("LUMIVANE_DEVICES", ("virtual:" + std::to_string(interfaces)).c_str(), 1);
    FtResetBackendForTests();
    ResetProgramState();
    std::remove(SettingsFileName().c_str());
    const auto start = std::chrono::steady_clock::now();
    Application->CreateForm(Form1);
    Form1->Show();
    Application->ProcessMessages();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    Form1->Close();
    Application->DestroyMainForm();
    Form1 = nullptr;
    std::remove(SettingsFileName().c_str());
    return took.count();
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication app(argc, argv);
    Application->Initialize();
    constexpr int Base = 10;
    constexpr int Small = 1000;
    constexpr int Large = 8000;
    StartUpMillis(Base); // warm-up
    // What a start-up costs besides the list (the window, its labels) is
    // measured with a short list and taken off.
    const double base = StartUpMillis(Base);
    const double small = StartUpMillis(Small);
    const double large = StartUpMillis(Large);
    const double perSmall = (small - base) / (Small - Base);
    const double perLarge = (large - base) / (Large - Base);
    std::printf("start-up with %5d interfaces: %8.1f ms\n", Base, base);
    std::printf("start-up with %5d interfaces: %8.1f ms (%.4f ms more per interface)\n", Small, small, perSmall);
    std::printf("start-up with %5d interfaces: %8.1f ms (%.4f ms more per interface)\n", Large, large, perLarge);
    std::printf("time per interface, %d against %d: %.2f (about 1 when linear)\n", Large, Small, perLarge / perSmall);
    return 0;
}
