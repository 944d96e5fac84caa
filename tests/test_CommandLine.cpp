// --help and --version print and end the program; unknown options end it
// with status 2; no options start it as always.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>
#include <string>

namespace {

struct Outcome {
    std::optional<int> status;
    std::string out, err;
};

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

Outcome Parse(QStringList args)
{
    args.prepend("lumivane");
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    Outcome o;
    o.status = HandleCommandLine(args, out, err);
    o.out = Slurp(out);
    o.err = Slurp(err);
    return o;
}

} // namespace

TEST(CommandLine, HelpAndVersionPrintAndEnd)
{
    QCoreApplication::setApplicationName("Lumivane");
    QCoreApplication::setApplicationVersion(LUMIVANE_VERSION);
    struct Case { QStringList args; const char* expectInOut; } cases[] = {
        {{"--version"}, "Lumivane " LUMIVANE_VERSION "\n"},
        {{"--version", "extra", "--bogus"}, "Lumivane " LUMIVANE_VERSION "\n"},
        {{"--version", "--version"}, "Lumivane " LUMIVANE_VERSION "\n"},
        {{"--help"}, "--version"},
        {{"--help", "anything"}, "--help"},
        {{"-h"}, "Shows the DMX512 data"},
        {{"--help"}, "Usage: lumivane [options]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome o = Parse(c.args);
        EXPECT_EQ(o.status, 0);
        EXPECT_NE(o.out.find(c.expectInOut), std::string::npos) << o.out;
        EXPECT_TRUE(o.err.empty());
    }
}

TEST(CommandLine, UnknownOptionsAndArgumentsPrintUsageAndEndWithStatusTwo)
{
    for (const QStringList& args : {QStringList{"--bogus"}, QStringList{"stray"}, QStringList{"-x"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Outcome o = Parse(args);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find("Usage:"), std::string::npos) << o.err;
        EXPECT_TRUE(o.out.empty());
    }
}

TEST(CommandLine, NoOptionsOrQtsOwnStartTheProgram)
{
    for (const QStringList& args : {QStringList{}, QStringList{"-platform", "offscreen"},
                                    QStringList{"-style", "Fusion", "-reverse"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Outcome o = Parse(args);
        EXPECT_EQ(o.status, std::nullopt);
        EXPECT_TRUE(o.out.empty() && o.err.empty());
    }
}
