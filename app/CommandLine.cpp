#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const QString Name = QStringLiteral("zelgo");
const QString Version = QStringLiteral(ZELGO_VERSION);
// An error line names this many unknown options, then says how many more there are.
constexpr qsizetype NamedUnknownOptions = 5;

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

    if (!Parser.parse(Arguments)) {
        const QStringList Unknown = Parser.unknownOptionNames();
        QString Error = Parser.errorText();
        if (Unknown.size() > NamedUnknownOptions && Error.startsWith(QStringLiteral("Unknown options:")))
            Error = QStringLiteral("Unknown options: %1 and %2 more.")
                        .arg(Unknown.first(NamedUnknownOptions).join(QStringLiteral(", ")))
                        .arg(Unknown.size() - NamedUnknownOptions);
        return {TCommandLine::TAction::Fail, Name + QStringLiteral(": ") + Error + u'\n'};
    }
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
    const QByteArray Text = Line.Text.toLocal8Bit();
    if (Line.Action == TCommandLine::TAction::Fail) {
        std::fputs(Text.constData(), stderr);
        std::exit(EXIT_FAILURE);
    }
    // Output that could not be written (a full disc, a closed descriptor) is a failure, said
    // as the standard tools say it.
    if (std::fputs(Text.constData(), stdout) == EOF || std::fflush(stdout) == EOF) {
        std::fprintf(stderr, "%s: write error: %s\n", qPrintable(Name), std::strerror(errno));
        std::_Exit(EXIT_FAILURE);
    }
    std::exit(EXIT_SUCCESS);
}
