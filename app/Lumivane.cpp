// Lumivane: shows the DMX512 data a lighting desk sends into a USB DMX
// interface, as a hex dump line in a log or as a live grid of channel values.
#include "CommandLine.h"
#include "dmxread.h"
#include "os/ExePath.h"
#include "vcl/Styles.h"

int main(int argc, char** argv)
{
    // Taken now, before a rebuild or an update can replace the file; the
    // settings file is named after it.
    ExecutablePath();
    // Read before the application object exists: --help and --version must
    // work without a display and without touching a device.
    if (const auto status = HandleCommandLine(std::vector<std::string>(argv, argv + argc), stdout, stderr))
        return *status;

    TApplication app(argc, argv);
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    TStyleManager::TrySetStyle("Charcoal Dark Slate");
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
