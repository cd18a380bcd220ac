#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const QString Name = QStringLiteral("zelgo");
const QString Version = QStringLiteral(ZELGO_VERSION);
const QString Copyright = QStringLiteral("Copyright (C) 2026 The Zelgo developers\n"
                                         "License MIT (Expat): you are free to change and redistribute it.\n"
                                         "There is NO WARRANTY, to the extent permitted by law.\n");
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
// Of those with a value, the ones the toolkit also takes as -name=value; the others it reads
// only from the next argument, and would pass over in silence.
const char *const ToolkitOptionsWithEquals[] = {"qmljsdebugger", "style", "stylesheet"};

const QString TryHelp = QStringLiteral("Try 'zelgo --help' for more information.\n");

bool Among(const QString &Name, const auto &Names)
{
    for (const char *Known : Names)
        if (Name == QLatin1String(Known))
            return true;
    return false;
}

// An option's name as the parser gives it: without its dashes and its value.
QString OptionName(const QString &Argument)
{
    qsizetype Start = 0;
    while (Start < Argument.size() && Start < 2 && Argument.at(Start) == u'-')
        ++Start;
    return Argument.mid(Start).section(u'=', 0, 0);
}

bool IsOption(const QString &Argument) { return Argument.size() > 1 && Argument.startsWith(u'-'); }

// A toolkit option given as -name=value where the toolkit wants the value apart.
std::optional<QString> ValueJoinedWrongly(const QStringList &Arguments)
{
    for (qsizetype I = 1; I < Arguments.size() && Arguments.at(I) != QLatin1String("--"); ++I) {
        const QString &Argument = Arguments.at(I);
        if (!IsOption(Argument) || !Argument.contains(u'='))
            continue;
        const QString Name = OptionName(Argument);
        if (Among(Name, ToolkitOptionsWithValue) && !Among(Name, ToolkitOptionsWithEquals))
            return Argument;
    }
    return std::nullopt;
}

// The unknown options as they were written, dashes and all, for the first Count names.
QStringList AsWritten(const QStringList &Arguments, const QStringList &Names, qsizetype Count)
{
    QStringList Out;
    qsizetype Next = 0;
    for (qsizetype I = 1; I < Arguments.size() && Next < Count && Arguments.at(I) != QLatin1String("--"); ++I) {
        if (IsOption(Arguments.at(I)) && OptionName(Arguments.at(I)) == Names.at(Next)) {
            Out << Arguments.at(I).section(u'=', 0, 0);
            ++Next;
        }
    }
    for (; Next < Count; ++Next)
        Out << Names.at(Next);
    return Out;
}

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

    auto Fail = [](const QString &Error) {
        return TCommandLine{TCommandLine::TAction::Fail, Name + QStringLiteral(": ") + Error + u'\n' + TryHelp};
    };
    if (!Parser.parse(Arguments)) {
        const QStringList Unknown = Parser.unknownOptionNames();
        QString Error = Parser.errorText();
        if (Error.startsWith(QStringLiteral("Unknown option"))) {
            const qsizetype Named = std::min(Unknown.size(), NamedUnknownOptions);
            const QString List = AsWritten(Arguments, Unknown, Named).join(QStringLiteral(", "));
            if (Unknown.size() == 1)
                Error = QStringLiteral("Unknown option '%1'.").arg(List);
            else if (Unknown.size() > Named)
                Error = QStringLiteral("Unknown options: %1 and %2 more.").arg(List).arg(Unknown.size() - Named);
            else
                Error = QStringLiteral("Unknown options: %1.").arg(List);
        }
        return Fail(Error);
    }
    if (const auto Joined = ValueJoinedWrongly(Arguments))
        return Fail(QStringLiteral("Unknown option '%1': give %2 its value as the next argument.")
                        .arg(*Joined, Joined->section(u'=', 0, 0)));
    if (Parser.isSet(ShowVersion))
        return {TCommandLine::TAction::Print, Name + u' ' + Version + u'\n' + Copyright};
    if (Parser.isSet(Help)) {
        // With no application object yet, Qt cannot know the program's name for the usage line.
        QString Text = Parser.helpText();
        Text.replace(QStringLiteral("<executable_name>"), Name);
        return {TCommandLine::TAction::Print, Text};
    }
    if (!Parser.positionalArguments().isEmpty())
        return Fail(QStringLiteral("Unknown argument '%1'.").arg(Parser.positionalArguments().constFirst()));
    return {};
}

std::optional<int> AnswerCommandLine(const QStringList &Arguments, std::FILE *Out, std::FILE *Err)
{
    const TCommandLine Line = ReadCommandLine(Arguments);
    if (Line.Action == TCommandLine::TAction::Run)
        return std::nullopt;
    const QByteArray Text = Line.Text.toLocal8Bit();
    if (Line.Action == TCommandLine::TAction::Fail) {
        std::fputs(Text.constData(), Err);
        return EXIT_FAILURE;
    }
    // Output that could not be written (a full disc, a closed descriptor) is a failure, said
    // as the standard tools say it.
    if (std::fputs(Text.constData(), Out) == EOF || std::fflush(Out) == EOF) {
        std::fprintf(Err, "%s: write error: %s\n", qPrintable(Name), std::strerror(errno));
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

QStringList ArgumentList(int Argc, const char *const *Argv)
{
    QStringList Arguments;
    for (int I = 0; I < Argc; ++I)
        Arguments << QString::fromLocal8Bit(Argv[I]);
    return Arguments;
}
