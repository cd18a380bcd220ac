/*
 * Feeds argument lists to ReadCommandLine and checks the action and the text that come back. Each
 * row of Cases becomes one test: Read turns the row's arguments into a QStringList, and
 * ActsAndPrints compares the result with the row, in whole or in part. A separate test searches
 * the help for text that must not appear there. VersionText and TRY hold wording that several rows
 * share, so both have to stand before the table.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TAction = TCommandLine::TAction;

struct TCase {
    const char *Name;
    std::vector<const char *> Arguments;  // after the program's name
    TAction Action;
    // Only a pointer is kept, so the text must outlive the tests: a literal, or a string that is
    // not changed after the table is built.
    const char *Text;
    bool Whole = true;  // or only a part of the text, for the help
};

// GoogleTest prints a parameter through this operator, so a failure shows the row's name instead
// of raw bytes.
std::ostream &operator<<(std::ostream &Out, const TCase &Case) { return Out << Case.Name; }

TCommandLine Read(const std::vector<const char *> &Arguments)
{
    // The list starts with the program's name, as QCoreApplication::arguments() does; the case's
    // own arguments begin at index 1.
    QStringList List{QStringLiteral("zelgo")};
    for (const char *Argument : Arguments)
        List << QString::fromUtf8(Argument);
    return ReadCommandLine(List);
}

class CommandLine : public testing::TestWithParam<TCase> {};

TEST_P(CommandLine, ActsAndPrints)
{
    const TCase &Case = GetParam();
    const TCommandLine Line = Read(Case.Arguments);
    // Not fatal, so after a wrong action the text is still compared and shown.
    EXPECT_EQ(Line.Action, Case.Action);
    if (!Case.Whole)
        EXPECT_NE(Line.Text.toStdString().find(Case.Text), std::string::npos) << Line.Text.toStdString();
    else
        EXPECT_EQ(Line.Text.toStdString(), Case.Text);
}

// Must stay above Cases: objects in one source file are initialized in order of definition, and
// the version rows take c_str() from this string while the table is being built.
const std::string VersionText = std::string("zelgo ") + ZELGO_VERSION +
                                "\nCopyright (C) 2026 The Zelgo developers\n"
                                "License MIT (Expat): you are free to change and redistribute it.\n"
                                "There is NO WARRANTY, to the extent permitted by law.\n";
// A macro and not a constant, because the compiler has to join it to the literal before it. The
// leading newline ends the message's own line.
#define TRY "\nTry 'zelgo --help' for more information.\n"

// The toolkit's options have to reach QApplication untouched, in every spelling it takes, and
// a spelling it would pass over in silence is refused.
const TCase Cases[] = {
    {"NoArguments", {}, TAction::Run, ""},
    {"Platform", {"-platform", "xcb"}, TAction::Run, ""},
    {"PlatformWithOptions", {"-platform", "offscreen:size=800x600"}, TAction::Run, ""},
    {"DoubleDashDisplay", {"--display", ":1"}, TAction::Run, ""},
    {"GeometryAndTitle", {"-geometry", "400x300+10+20", "-title", "Zelgo"}, TAction::Run, ""},
    {"StyleWithEquals", {"-style=fusion"}, TAction::Run, ""},
    {"StyleSheetWithEquals", {"--stylesheet=rules.qss"}, TAction::Run, ""},
    {"QmlDebugger", {"-qmljsdebugger=port:1234"}, TAction::Run, ""},
    {"ValueWithEqualsAsNextArgument", {"-title", "a=b"}, TAction::Run, ""},
    {"Flags", {"-reverse", "-sync", "-widgetcount"}, TAction::Run, ""},
    {"SessionRestore", {"-session", "1234_5678"}, TAction::Run, ""},
    {"LongHelp", {"--help"}, TAction::Print, "Usage: zelgo [options]\n", false},
    {"ShortHelp", {"-h"}, TAction::Print, "-v, --version", false},
    {"HelpAmongToolkitOptions", {"-platform", "xcb", "--help"}, TAction::Print, "-h, --help", false},
    {"LongVersion", {"--version"}, TAction::Print, VersionText.c_str()},
    {"ShortVersion", {"-v"}, TAction::Print, VersionText.c_str()},
    {"VersionBeforeHelp", {"--help", "--version"}, TAction::Print, VersionText.c_str()},
    {"UnknownLongOption", {"--bogus"}, TAction::Fail, "zelgo: Unknown option '--bogus'." TRY},
    {"UnknownShortOption", {"-x"}, TAction::Fail, "zelgo: Unknown option '-x'." TRY},
    {"UnknownOptionWithValue", {"--bogus=1"}, TAction::Fail, "zelgo: Unknown option '--bogus'." TRY},
    {"ShortOptionsAreNotCompacted", {"-hv"}, TAction::Fail, "zelgo: Unknown option '-hv'." TRY},
    {"MissingValue", {"-platform"}, TAction::Fail, "zelgo: Missing value after '-platform'." TRY},
    {"StrayArgument", {"picture.png"}, TAction::Fail, "zelgo: Unknown argument 'picture.png'." TRY},
    {"UnknownOptionBeforeHelp", {"--bogus", "--help"}, TAction::Fail, "zelgo: Unknown option '--bogus'." TRY},
    {"FewUnknownOptions", {"--a", "-b", "--c", "--d", "--e"}, TAction::Fail,
     "zelgo: Unknown options: --a, -b, --c, --d, --e." TRY},
    {"ManyUnknownOptions", {"--a", "-b", "--c", "--d", "--e", "--f", "--g"}, TAction::Fail,
     "zelgo: Unknown options: --a, -b, --c, --d, --e and 2 more." TRY},
    {"MissingValueAmongUnknownOptions", {"--a", "--b", "--c", "--d", "--e", "--f", "-platform"}, TAction::Fail,
     "zelgo: Missing value after '-platform'." TRY},
    {"DisplayWithEquals", {"--display=:999"}, TAction::Fail,
     "zelgo: Unknown option '--display=:999': give --display its value as the next argument." TRY},
    {"PlatformWithEquals", {"-platform=nosuch"}, TAction::Fail,
     "zelgo: Unknown option '-platform=nosuch': give -platform its value as the next argument." TRY},
    {"EqualsAfterTheEndOfOptions", {"--", "--display=:9"}, TAction::Fail, "zelgo: Unknown argument '--display=:9'." TRY},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters and
// digits, or the suite cannot be registered.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TCase> &Info) { return std::string(Info.param.Name); });

TEST(CommandLineHelp, ListsOnlyTheProgramsOwnOptions)
{
    const std::string Help = Read({"--help"}).Text.toStdString();
    EXPECT_EQ(Help.find("--platform"), std::string::npos) << Help;
    EXPECT_EQ(Help.find("<executable_name>"), std::string::npos) << Help;
}

}  // namespace
