/*
 * Turns the console program's arguments into either an exit status or leave to start. The whole
 * line is scanned before anything is printed for help or version, so an unknown option anywhere on
 * it wins.
 */
#include "console/ConsoleCommandLine.h"

namespace {

const char* const Usage = "Usage: lumivane [options]\n"
                          "Shows the DMX512 data arriving at a USB DMX interface.\n"
                          "This console build lists the interfaces, opens the last one listed and\n"
                          "prints its parameters.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     Displays help on commandline options.\n"
                          "  -v, --version  Displays version information.\n"
                          "\n"
                          "Exit status: 0 when the interface opened and its parameters were printed,\n"
                          "1 when no interface was found or it could not be opened, 2 for a bad\n"
                          "command line.\n";

} // namespace

std::optional<int> HandleConsoleCommandLine(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err)
{
    bool help = false;
    bool version = false;
    for (const std::string& a : arguments) {
        if (a == "-h" || a == "--help" || a == "-?")
            help = true;
        else if (a == "-v" || a == "--version")
            version = true;
        else {
            // Usage goes to err here and to out for --help; "--help --bogus" therefore ends with 2
            // and prints nothing to out.
            std::fprintf(err, "Unknown option '%s'.\n%s", a.c_str(), Usage);
            return 2;
        }
    }
    // --help wins over --version, as in the window program.
    if (help) {
        std::fputs(Usage, out);
        return 0;
    }
    if (version) {
        std::fprintf(out, "Lumivane %s\n", LUMIVANE_VERSION);
        return 0;
    }
    // Reached only with no arguments. The caller must test for presence, not value, since 0 also
    // means stop.
    return std::nullopt;
}
