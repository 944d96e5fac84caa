/*
 * Decides from the arguments whether the program should print something and end, or start. Parse
 * sorts the whole line into a Parsed without printing, ErrorText picks the one problem to report,
 * and HandleCommandLine turns both into output and an exit status. Backend options are only
 * checked for a present or absent value, not interpreted.
 */
#include "CommandLine.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace {

// Options the window system's backend reads from the command line (Qt's);
// they are handed on to it untouched, so they must not count as unknown here.
const char* const BackendOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "style", "stylesheet", "display", "geometry"};
const char* const BackendFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// A template, because the two option tables are arrays of different lengths. The std::string on
// one side makes find compare contents, not pointers.
bool IsOneOf(const std::string& name, const auto& names)
{
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

std::string Usage(const std::vector<std::string>& arguments)
{
    // Shows the name the program was run by, without its folder; an empty argument list falls back
    // to a fixed name.
    const std::string program =
        arguments.empty() ? "lumivane" : std::filesystem::path(arguments[0]).filename().string();
    return "Usage: " + program + " [options]\n"
           "Shows the DMX512 data arriving at a USB DMX interface.\n"
           "\n"
           "Options:\n"
           "  -h, --help     Displays help on commandline options.\n"
           "  --help-all     Displays help including Qt specific options.\n"
           "  -v, --version  Displays version information.\n";
}

void Print(FILE* to, const std::string& text)
{
    std::fputs(text.c_str(), to);
    std::fflush(to);
}

struct Parsed {
    bool help = false;
    bool version = false;
    std::string error; // the first problem, as the user should read it
    std::vector<std::string> unknown;
    std::vector<std::string> positional;
};

// One dash or two both start an option word (-platform as --platform); a
// value follows after '=' or as the next argument; "--" ends the options.
Parsed Parse(const std::vector<std::string>& arguments)
{
    Parsed p;
    bool optionsEnded = false;
    // Starts at 1 to skip the program's path.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // A lone "-" or an empty argument is too short to be an option and counts as positional,
        // as does everything after "--".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            p.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg.substr(arg[1] == '-' ? 2 : 1);
        const std::size_t equals = name.find('=');
        // Splits at the first '=': "--style=fusion" becomes the name "style" with a value, while
        // "-style" leaves its value to the next argument.
        const bool hasValue = equals != std::string::npos;
        if (hasValue)
            name.resize(equals);
        if (name == "h" || name == "help" || name == "help-all") {
            p.help = true;
        } else if (name == "v" || name == "version") {
            p.version = true;
        } else if (IsOneOf(name, BackendOptionsWithValue)) {
            // The order of these tests matters. Without '=', ++i consumes the next argument as the
            // value whatever it looks like, so "-style -v" does not ask for the version. With '=',
            // i must stay put or the following argument would be swallowed. An earlier error is
            // kept.
            if (!hasValue && ++i >= arguments.size() && p.error.empty())
                p.error = "Missing value after '" + arg + "'.";
        } else if (IsOneOf(name, BackendFlags)) {
            if (hasValue && p.error.empty())
                p.error = "Unexpected value after '" + arg.substr(0, arg.find('=')) + "'.";
        } else {
            // Collected rather than reported at once, so that one message can name them all and a
            // later --help still wins.
            p.unknown.push_back(name);
        }
    }
    return p;
}

// Reports one kind of problem, in this order: a wrong value, unknown options, then the first
// positional argument. An empty result means the line is acceptable.
std::string ErrorText(const Parsed& p)
{
    if (!p.error.empty())
        return p.error;
    if (p.unknown.size() == 1)
        return "Unknown option '" + p.unknown[0] + "'.";
    if (!p.unknown.empty()) {
        std::string text = "Unknown options: ";
        for (std::size_t i = 0; i < p.unknown.size(); ++i)
            text += (i ? ", " : "") + p.unknown[i];
        return text + ".";
    }
    if (!p.positional.empty())
        return "Unexpected argument: " + p.positional[0];
    return {};
}

} // namespace

std::optional<int> HandleCommandLine(const std::vector<std::string>& arguments, FILE* out, FILE* err)
{
    const Parsed parsed = Parse(arguments);
    // --help and --version win over anything else on the line.
    if (parsed.help) {
        Print(out, Usage(arguments));
        return 0;
    }
    if (parsed.version) {
        Print(out, "Lumivane " LUMIVANE_VERSION "\n");
        return 0;
    }
    const std::string why = ErrorText(parsed);
    if (!why.empty()) {
        // The reason comes first, then the usage, both on the error stream so that ordinary output
        // stays empty.
        Print(err, why + "\n" + Usage(arguments));
        return 2;
    }
    return std::nullopt;
}
