#include "CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

namespace {

// Options Qt itself reads from the command line; they are handed on to it
// untouched, so they must not count as unknown here.
void AddQtOptions(QCommandLineParser& parser)
{
    const char* const withValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                     "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                     "style", "stylesheet", "display", "geometry"};
    for (const char* name : withValue) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

void Print(FILE* to, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fflush(to);
}

} // namespace

std::optional<int> HandleCommandLine(const QStringList& arguments, FILE* out, FILE* err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows the DMX512 data arriving at a USB DMX interface."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    AddQtOptions(parser);

    const bool parsed = parser.parse(arguments);
    // Parsed before the application object exists, so the usage line would
    // not know the program's name.
    const QString usage = parser.helpText().replace(
        QStringLiteral("<executable_name>"),
        arguments.isEmpty() ? QStringLiteral("lumivane") : QFileInfo(arguments.first()).fileName());
    // --help and --version win over anything else on the line.
    if (parser.isSet(help)) {
        Print(out, usage);
        return 0;
    }
    if (parser.isSet(version)) {
        Print(out, QStringLiteral("Lumivane %1\n").arg(QStringLiteral(LUMIVANE_VERSION)));
        return 0;
    }
    if (!parsed || !parser.positionalArguments().isEmpty()) {
        const QString why = parsed ? QStringLiteral("Unexpected argument: %1")
                                         .arg(parser.positionalArguments().constFirst())
                                   : parser.errorText();
        Print(err, why + QLatin1Char('\n') + usage);
        return 2;
    }
    return std::nullopt;
}
