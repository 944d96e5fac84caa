// Lumivane Analyzer: the DMX512 line a USB DMX interface receives, at the
// line's rate, with its health, a flicker finder, a scope and a recorder.
#include "analyzer/window/AnalyzerForm.h"
#include "frontend/WindowProgram.h"
#include "vcl/Forms.h"

int main(int argc, char** argv)
{
    const TProgramUsage usage{"Lumivane Analyzer",
                              "Shows the DMX512 line arriving at a USB DMX interface: every channel with\n"
                              "a flicker finder, the line's health, a scope and a recorder.",
                              "  -d, --device NAME  The interface to read: a port path (on Windows also\n"
                              "                     COM7), 'virtual', or a serial number as listed\n"
                              "                     (default: the one chosen last).\n",
                              {"d", "device"}};
    return RunWindowProgram(argc, argv,
                            {usage,
                             [](const std::map<std::string, std::string>& values) {
                                 for (const auto& [name, value] : values)
                                     AnalyzerStartDevice = value;
                             },
                             [] { Application->CreateForm(AnalyzerForm); }});
}
