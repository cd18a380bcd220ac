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
    const char *Text;
    bool Whole = true;  // or only a part of the text, for the help
};

std::ostream &operator<<(std::ostream &Out, const TCase &Case) { return Out << Case.Name; }

TCommandLine Read(const std::vector<const char *> &Arguments)
{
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
    EXPECT_EQ(Line.Action, Case.Action);
    if (!Case.Whole)
        EXPECT_NE(Line.Text.toStdString().find(Case.Text), std::string::npos) << Line.Text.toStdString();
    else
        EXPECT_EQ(Line.Text.toStdString(), Case.Text);
}

const std::string VersionLine = std::string("zelgo ") + ZELGO_VERSION + "\n";

// The toolkit's options have to reach QApplication untouched, in every spelling it takes.
const TCase Cases[] = {
    {"NoArguments", {}, TAction::Run, ""},
    {"Platform", {"-platform", "xcb"}, TAction::Run, ""},
    {"PlatformWithOptions", {"-platform", "offscreen:size=800x600"}, TAction::Run, ""},
    {"DoubleDashDisplay", {"--display", ":1"}, TAction::Run, ""},
    {"GeometryAndTitle", {"-geometry", "400x300+10+20", "-title", "Zelgo"}, TAction::Run, ""},
    {"StyleWithEquals", {"-style=fusion"}, TAction::Run, ""},
    {"QmlDebugger", {"-qmljsdebugger=port:1234"}, TAction::Run, ""},
    {"Flags", {"-reverse", "-sync", "-widgetcount"}, TAction::Run, ""},
    {"SessionRestore", {"-session", "1234_5678"}, TAction::Run, ""},
    {"LongHelp", {"--help"}, TAction::Print, "Usage: zelgo [options]\n", false},
    {"ShortHelp", {"-h"}, TAction::Print, "-v, --version", false},
    {"HelpAmongToolkitOptions", {"-platform", "xcb", "--help"}, TAction::Print, "-h, --help", false},
    {"LongVersion", {"--version"}, TAction::Print, VersionLine.c_str()},
    {"ShortVersion", {"-v"}, TAction::Print, VersionLine.c_str()},
    {"VersionBeforeHelp", {"--help", "--version"}, TAction::Print, VersionLine.c_str()},
    {"UnknownLongOption", {"--bogus"}, TAction::Fail, "zelgo: Unknown option 'bogus'.\n"},
    {"UnknownShortOption", {"-x"}, TAction::Fail, "zelgo: Unknown option 'x'.\n"},
    {"ShortOptionsAreNotCompacted", {"-hv"}, TAction::Fail, "zelgo: Unknown option 'hv'.\n"},
    {"MissingValue", {"-platform"}, TAction::Fail, "zelgo: Missing value after '-platform'.\n"},
    {"StrayArgument", {"picture.png"}, TAction::Fail, "zelgo: Unknown argument 'picture.png'.\n"},
    {"UnknownOptionBeforeHelp", {"--bogus", "--help"}, TAction::Fail, "zelgo: Unknown option 'bogus'.\n"},
    {"FewUnknownOptions", {"--a", "-b", "--c", "--d", "--e"}, TAction::Fail, "zelgo: Unknown options: a, b, c, d, e.\n"},
    {"ManyUnknownOptions", {"--a", "-b", "--c", "--d", "--e", "--f", "--g"}, TAction::Fail,
     "zelgo: Unknown options: a, b, c, d, e and 2 more.\n"},
    {"MissingValueAmongUnknownOptions", {"--a", "--b", "--c", "--d", "--e", "--f", "-platform"}, TAction::Fail,
     "zelgo: Missing value after '-platform'.\n"},
};

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TCase> &Info) { return std::string(Info.param.Name); });

TEST(CommandLineHelp, ListsOnlyTheProgramsOwnOptions)
{
    const std::string Help = Read({"--help"}).Text.toStdString();
    EXPECT_EQ(Help.find("--platform"), std::string::npos) << Help;
    EXPECT_EQ(Help.find("<executable_name>"), std::string::npos) << Help;
}

}  // namespace
