#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>

namespace {

const QString Name = QStringLiteral("zelgo");
const QString Version = QStringLiteral(ZELGO_VERSION);

// The options QCoreApplication, QGuiApplication, its X11 platform and QApplication take
// from the command line, so that the parser lets them through.
const char *const ToolkitOptionsWithValue[] = {
    "qmljsdebugger", "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "session", "display", "geometry", "title", "icon", "name", "visual",
    "style", "stylesheet",
};
const char *const ToolkitFlags[] = {"reverse", "widgetcount", "sync", "nograb", "dograb", "testability"};

void AddHidden(QCommandLineParser &Parser, const char *OptionName, bool TakesValue)
{
    QCommandLineOption Option(QString::fromLatin1(OptionName));
    if (TakesValue)
        Option.setValueName(QStringLiteral("value"));
    Option.setFlags(QCommandLineOption::HiddenFromHelp);
    Parser.addOption(Option);
}

}  // namespace

TCommandLine ReadCommandLine(const QStringList &Arguments)
{
    QCommandLineParser Parser;
    // Qt's own options are single-dash words: -platform is not -p -l -a ...
    Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    Parser.setApplicationDescription(QStringLiteral(
        "A chain of discs chasing a red dot or the mouse pointer.\n"
        "Qt's own options, such as -platform, -display, -geometry and -style, are also taken;\n"
        "see zelgo(6)."));
    const QCommandLineOption Help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help and exits."));
    const QCommandLineOption ShowVersion({QStringLiteral("v"), QStringLiteral("version")},
                                         QStringLiteral("Displays the version and exits."));
    Parser.addOption(Help);
    Parser.addOption(ShowVersion);
    for (const char *Option : ToolkitOptionsWithValue)
        AddHidden(Parser, Option, true);
    for (const char *Option : ToolkitFlags)
        AddHidden(Parser, Option, false);

    if (!Parser.parse(Arguments))
        return {TCommandLine::TAction::Fail, Name + QStringLiteral(": ") + Parser.errorText() + u'\n'};
    if (Parser.isSet(ShowVersion))
        return {TCommandLine::TAction::Print, Name + u' ' + Version + u'\n'};
    if (Parser.isSet(Help)) {
        // With no application object yet, Qt cannot know the program's name for the usage line.
        QString Text = Parser.helpText();
        Text.replace(QStringLiteral("<executable_name>"), Name);
        return {TCommandLine::TAction::Print, Text};
    }
    if (!Parser.positionalArguments().isEmpty())
        return {TCommandLine::TAction::Fail, Name + QStringLiteral(": Unknown argument '") +
                                                 Parser.positionalArguments().constFirst() + QStringLiteral("'.\n")};
    return {};
}

void HandleCommandLine(int Argc, char *Argv[])
{
    QStringList Arguments;
    for (int I = 0; I < Argc; ++I)
        Arguments << QString::fromLocal8Bit(Argv[I]);
    const TCommandLine Line = ReadCommandLine(Arguments);
    if (Line.Action == TCommandLine::TAction::Run)
        return;
    const bool Failed = Line.Action == TCommandLine::TAction::Fail;
    std::fputs(Line.Text.toLocal8Bit().constData(), Failed ? stderr : stdout);
    std::exit(Failed ? EXIT_FAILURE : EXIT_SUCCESS);
}
