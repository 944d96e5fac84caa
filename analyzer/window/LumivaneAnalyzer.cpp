// Lumivane Analyzer: the DMX512 line a USB DMX interface receives, at the
// line's rate, with its health, a flicker finder, a scope and a recorder.
#include "analyzer/window/AnalyzerForm.h"
#include "app/CommandLine.h"
#include "os/ExePath.h"
#include "vcl/Forms.h"
#include "vcl/Styles.h"

int main(int argc, char** argv)
{
    // Taken now, before a rebuild or an update can replace the file; the
    // settings file is named after it.
    ExecutablePath();
    // Read before the application object exists: --help and --version must
    // work without a display and without touching a device.
    const TBackendOptions backend = BackendCommandLineOptions();
    const TProgramUsage usage{"Lumivane Analyzer",
                              "Shows the DMX512 line arriving at a USB DMX interface: every channel with\n"
                              "a flicker finder, the line's health, a scope and a recorder.",
                              "  -d, --device NAME  The interface to read: a port path (on Windows also\n"
                              "                     COM7), 'virtual', or a serial number as listed\n"
                              "                     (default: the one chosen last).\n",
                              {"d", "device"}};
    std::map<std::string, std::string> values;
    if (const auto status = HandleCommandLine(std::vector<std::string>(argv, argv + argc),
                                              {backend.WithValue, backend.Flags}, stdout, stderr, usage, &values))
        return *status;
    for (const auto& [name, value] : values)
        AnalyzerStartDevice = value;

    TApplication app(argc, argv);
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    TStyleManager::TrySetStyle("Charcoal Dark Slate");
    Application->CreateForm(AnalyzerForm);
    Application->Run();
    return 0;
}
