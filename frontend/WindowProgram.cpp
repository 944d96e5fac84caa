#include "frontend/WindowProgram.h"

#include "os/ExePath.h"
#include "vcl/Forms.h"
#include "vcl/Styles.h"

#include <cstdio>
#include <vector>

int RunWindowProgram(int argc, char** argv, const TWindowProgram& program)
{
    // Taken now, before a rebuild or an update can replace the file; the
    // settings file is named after it.
    ExecutablePath();
    const TBackendOptions backend = BackendCommandLineOptions();
    std::map<std::string, std::string> values;
    if (const auto status = HandleCommandLine(std::vector<std::string>(argv, argv + argc),
                                              {backend.WithValue, backend.Flags}, stdout, stderr, program.usage,
                                              &values))
        return *status;
    if (program.takeOptions)
        program.takeOptions(values);

    TApplication app(argc, argv);
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    TStyleManager::TrySetStyle("Charcoal Dark Slate");
    program.createMainForm();
    Application->Run();
    return 0;
}
