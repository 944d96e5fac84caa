// --help and --version print and end the program; unknown options end it
// with status 2; no options start it as always.
#include "frontend/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// What one run leaves behind: the status to end with, empty when the program is to go on starting,
// and the whole text of each stream.
struct Outcome {
    std::optional<int> status;
    std::string out, err;
};

// Reads the stream from its first byte and closes it, so f must not be used afterwards. Writing
// has left the position behind the text, and C requires a repositioning before a read may follow a
// write.
std::string Slurp(FILE* f)
{
    std::rewind(f);
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, f))
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

using Args = std::vector<std::string>;

// Options a backend reads itself, as Qt's are.
const TPassThroughOptions BackendOptions{{"platform", "style"}, {"reverse"}};

// Names a case in a failure trace: {"-d", "COM7"} gives "-d COM7", and an empty list gives an
// empty text.
std::string Joined(const Args& args)
{
    std::string text;
    for (const std::string& a : args)
        text += (text.empty() ? "" : " ") + a;
    return text;
}

// The arguments come by value, so putting the program's path in front leaves the caller's table as
// it was.
Outcome Parse(Args args)
{
    args.insert(args.begin(), "/usr/bin/lumivane");
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    Outcome o;
    o.status = HandleCommandLine(args, BackendOptions, out, err);
    o.out = Slurp(out);
    o.err = Slurp(err);
    return o;
}

} // namespace

// Help and version win over whatever else is given: an unknown option beside them neither changes
// the status nor writes an error.
TEST(CommandLine, HelpAndVersionPrintAndEnd)
{
    struct Case {
        Args args;
        const char* expectInOut;
    } cases[] = {
        {{"--version"}, "Lumivane " LUMIVANE_VERSION "\n"},
        {{"--version", "extra", "--bogus"}, "Lumivane " LUMIVANE_VERSION "\n"},
        {{"--version", "--version"}, "Lumivane " LUMIVANE_VERSION "\n"},
        {{"--help"}, "--version"},
        {{"--help", "anything"}, "--help"},
        {{"-h"}, "Shows the DMX512 data"},
        {{"--help"}, "Usage: lumivane [options]"},
        {{"--help-all"}, "Usage: lumivane [options]"},
        {{"--bogus", "--help"}, "Displays version information."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const Outcome o = Parse(c.args);
        // An empty status does not compare equal to 0, so a program that would go on starting
        // fails here.
        EXPECT_EQ(o.status, 0);
        EXPECT_NE(o.out.find(c.expectInOut), std::string::npos) << o.out;
        EXPECT_TRUE(o.err.empty());
    }
}

// A single dash starts one whole name, so "-vh" is the unknown option vh and not v and h together.
// After "--" even "--version" is a plain argument.
TEST(CommandLine, UnknownOptionsAndArgumentsPrintUsageAndEndWithStatusTwo)
{
    struct Case {
        Args args;
        const char* why;
    } cases[] = {
        {{"--bogus"}, "Unknown option 'bogus'.\n"},
        {{"-x", "-vh"}, "Unknown options: x, vh.\n"},
        {{"stray"}, "Unexpected argument: stray\n"},
        {{"--", "--version"}, "Unexpected argument: --version\n"},
        {{"-platform"}, "Missing value after '-platform'.\n"},
        {{"--reverse=1"}, "Unexpected value after '--reverse'.\n"},
    };
    for (const auto& [args, why] : cases) {
        SCOPED_TRACE(Joined(args));
        const Outcome o = Parse(args);
        EXPECT_EQ(o.status, 2);
        // Searching backwards from position 0 can match only there, so the reason must be the very
        // start of the error text, with the usage somewhere behind it.
        EXPECT_EQ(o.err.rfind(why, 0), 0u) << o.err;
        EXPECT_NE(o.err.find("Usage: lumivane [options]"), std::string::npos) << o.err;
        EXPECT_TRUE(o.out.empty());
    }
}

TEST(CommandLine, NoOptionsOrTheBackendsOwnStartTheProgram)
{
    // The backend's names work with one dash or two, and a value may follow as the next argument
    // or after "=".
    for (const Args& args :
         {Args{}, Args{"-platform", "offscreen"}, Args{"--platform=offscreen"}, Args{"-style", "Fusion", "-reverse"}}) {
        SCOPED_TRACE(Joined(args));
        const Outcome o = Parse(args);
        EXPECT_EQ(o.status, std::nullopt);
        EXPECT_TRUE(o.out.empty() && o.err.empty());
    }
}

TEST(CommandLine, AProgramsOwnOptionsTakeTheirValuesAndItsOwnTexts)
{
    const TProgramUsage usage{
        "Lumivane Analyzer", "Shows the line.", "  -d, --device NAME  The interface.\n", {"d", "device"}};
    // Does what Parse does, but with the program's own usage and a map that receives its options'
    // values.
    const auto run = [&](Args args, std::map<std::string, std::string>& values) {
        args.insert(args.begin(), "/usr/bin/lumivane-analyzer");
        FILE* out = std::tmpfile();
        FILE* err = std::tmpfile();
        Outcome o;
        o.status = HandleCommandLine(args, BackendOptions, out, err, usage, &values);
        o.out = Slurp(out);
        o.err = Slurp(err);
        return o;
    };
    // Values are kept under the name that was typed, "d" or "device", without joining the two. The
    // backend's platform option is accepted but does not appear in the map.
    const struct {
        Args args;
        std::map<std::string, std::string> values;
    } starts[] = {
        {{"-d", "virtual"}, {{"d", "virtual"}}},
        {{"--device=/dev/pts/3", "-platform", "offscreen"}, {{"device", "/dev/pts/3"}}},
        {{"-d", "COM7", "-d", "A1"}, {{"d", "A1"}}}, // the last one counts
        {{}, {}},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(Joined(s.args));
        // A fresh map for each case, so that a value from the case before cannot satisfy this one.
        std::map<std::string, std::string> values;
        const Outcome o = run(s.args, values);
        EXPECT_EQ(o.status, std::nullopt) << o.err;
        EXPECT_EQ(values, s.values);
    }
    std::map<std::string, std::string> values;
    const Outcome missing = run({"-d"}, values);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err.rfind("Missing value after '-d'.\n", 0), 0u) << missing.err;
    const Outcome help = run({"--help"}, values);
    // The usage line shows the last part of the path put in front, while the version line below
    // shows the name from the usage.
    EXPECT_NE(help.out.find("Usage: lumivane-analyzer [options]\nShows the line.\n"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("  -d, --device NAME  The interface.\n  -h, --help"), std::string::npos) << help.out;
    EXPECT_EQ(run({"--version"}, values).out, "Lumivane Analyzer " LUMIVANE_VERSION "\n");
}
