/*
 * Turns the argument list into a decision to start or to end at once. One pass over the arguments
 * fills a Parsed record without printing or stopping at a problem, so a later --help still counts
 * after an earlier mistake. HandleCommandLine then ranks what was found: help, version, errors,
 * and only then the option values handed to the caller.
 */
#include "frontend/CommandLine.h"

#include <algorithm>
#include <filesystem>

namespace {

bool IsOneOf(const std::string& name, const std::vector<std::string>& names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Usage(const std::vector<std::string>& arguments, const TProgramUsage& usage)
{
    // Only the last path component is shown: /opt/bin/tool gives "tool". An empty list has no path
    // to take, hence the fixed name.
    const std::string program =
        arguments.empty() ? "lumivane" : std::filesystem::path(arguments[0]).filename().string();
    return "Usage: " + program + " [options]\n" + usage.Summary +
        "\n"
        "\n"
        "Options:\n" +
        usage.OptionsHelp +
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
    // Names without dashes and without any '=' part.
    std::vector<std::string> unknown;
    std::vector<std::string> positional;
    std::map<std::string, std::string> values; // the program's own options
};

// One dash or two both start an option word (-platform as --platform); a
// value follows after '=' or as the next argument; "--" ends the options.
Parsed Parse(const std::vector<std::string>& arguments, const TPassThroughOptions& passThrough,
             const TProgramUsage& usage)
{
    Parsed p;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // A lone "-" is too short to be an option and counts as positional, as does everything
        // after "--".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            p.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg.substr(arg[1] == '-' ? 2 : 1);
        // Only the first '=' splits: -d=a=b gives the name "d" and the value "a=b".
        const std::size_t equals = name.find('=');
        const bool hasValue = equals != std::string::npos;
        if (hasValue)
            name.resize(equals);
        if (name == "h" || name == "help" || name == "help-all") {
            p.help = true;
        } else if (name == "v" || name == "version") {
            p.version = true;
        } else if (IsOneOf(name, usage.WithValue)) {
            // The next argument is taken whatever it looks like, so in "-d --help" the value is
            // "--help" and no help is shown. A repeated option keeps its last value; "-d=" stores
            // an empty one.
            if (hasValue)
                p.values[name] = arg.substr(arg.find('=') + 1);
            else if (i + 1 < arguments.size())
                p.values[name] = arguments[++i];
            else if (p.error.empty())
                p.error = "Missing value after '" + arg + "'.";
        } else if (IsOneOf(name, passThrough.WithValue)) {
            // The value is stepped over, not stored, so that the loop does not report it as
            // positional. The index must move only when no '=' value was attached.
            if (!hasValue && ++i >= arguments.size() && p.error.empty())
                p.error = "Missing value after '" + arg + "'.";
        } else if (IsOneOf(name, passThrough.Flags)) {
            if (hasValue && p.error.empty())
                p.error = "Unexpected value after '" + arg.substr(0, arg.find('=')) + "'.";
        } else {
            p.unknown.push_back(name);
        }
    }
    return p;
}

std::string ErrorText(const Parsed& p)
{
    // One kind of problem is reported at a time; an empty result means there was none.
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

std::optional<int> HandleCommandLine(const std::vector<std::string>& arguments, const TPassThroughOptions& passThrough,
                                     FILE* out, FILE* err, const TProgramUsage& usage,
                                     std::map<std::string, std::string>* values)
{
    const Parsed parsed = Parse(arguments, passThrough, usage);
    // --help and --version win over anything else on the line.
    if (parsed.help) {
        Print(out, Usage(arguments, usage));
        return 0;
    }
    if (parsed.version) {
        Print(out, usage.Name + " " LUMIVANE_VERSION "\n");
        return 0;
    }
    const std::string why = ErrorText(parsed);
    if (!why.empty()) {
        Print(err, why + "\n" + Usage(arguments, usage));
        return 2;
    }
    // Replaces the caller's whole map, and only on the way to a start; after help, version or an
    // error it is left untouched.
    if (values)
        *values = parsed.values;
    return std::nullopt;
}
