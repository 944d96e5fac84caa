// Start-up time of the main window with many emulated interfaces listed
// (LUMIVANE_DEVICES=virtual:N), for a small and a large N in the same run.
// Listing is linear when the time per interface stays the same: the ratio
// printed last is then near 1.
#include "app/Settings.h"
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
    Form1->show();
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
    constexpr int Small = 1000;
    constexpr int Large = 8000;
    StartUpMillis(10); // warm-up
    const double small = StartUpMillis(Small);
    const double large = StartUpMillis(Large);
    std::printf("start-up with %5d interfaces: %8.1f ms (%.3f ms per interface)\n", Small, small, small / Small);
    std::printf("start-up with %5d interfaces: %8.1f ms (%.3f ms per interface)\n", Large, large, large / Large);
    std::printf("time per interface, %d against %d: %.2f (1 when linear)\n", Large, Small,
                (large / Large) / (small / Small));
    return 0;
}
