/*
 * Drives the command line from both ends: ReadCommandLine, which turns arguments into an action
 * and a text, and AnswerCommandLine, which prints that text and yields an exit status. The
 * parameterized suite feeds each row of Cases through Read and compares action and text. The later
 * tests go through Answer, which hands in temporary files as the two streams and reads them back.
 * Both helpers put the program's name first, so the rows hold only what follows it.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using TAction = TCommandLine::TAction;

// A row borrows its strings and does not own them: whatever Text points to has to outlive the run
// of the suite.
struct TCase {
    const char *Name;
    std::vector<const char *> Arguments;  // after the program's name
    TAction Action;
    const char *Text;
    // False makes Text a fragment to be found anywhere in the output, so a help row does not have
    // to repeat the whole option list.
    bool Whole = true;  // or only a part of the text, for the help
};

// gtest prints a parameter through this operator; without it a failing case would be shown as raw
// bytes.
std::ostream &operator<<(std::ostream &Out, const TCase &Case) { return Out << Case.Name; }

// Arguments are decoded as UTF-8 behind the program's name in first place, the layout of argv. An
// empty list therefore still gives ReadCommandLine one entry.
TCommandLine Read(const std::vector<const char *> &Arguments)
{
    QStringList List{QStringLiteral("zelgo")};
    for (const char *Argument : Arguments)
        List << QString::fromUtf8(Argument);
    return ReadCommandLine(List);
}

class CommandLine : public testing::TestWithParam<TCase> {};

// Action and text are checked together, so the rows also fix precedence: --bogus --help fails
// instead of printing the help, and --help --version prints the version. They fix the cut of long
// lists too: of seven unknown options five are named, followed by "and 2 more".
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

// Has to stay above Cases: objects in one source file are initialized in order of definition, and
// the version rows keep the pointer from c_str(). Being const, the string never reallocates under
// them.
const std::string VersionText = std::string("zelgo ") + ZELGO_VERSION +
                                "\nCopyright (C) 2026 The Zelgo developers\n"
                                "License MIT (Expat): you are free to change and redistribute it.\n"
                                "There is NO WARRANTY, to the extent permitted by law.\n";
// Starts with a newline because it is joined to the preceding literal: "zelgo: Unknown option
// '-x'." TRY becomes the error line followed by the hint line.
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

// The row's Name becomes the last part of the test's name, so it must be unique in the table and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TCase> &Info) { return std::string(Info.param.Name); });

// The toolkit's options are accepted but not listed. The second check makes sure that the usage
// line names the program and not a placeholder.
TEST(CommandLineHelp, ListsOnlyTheProgramsOwnOptions)
{
    const std::string Help = Read({"--help"}).Text.toStdString();
    EXPECT_EQ(Help.find("--platform"), std::string::npos) << Help;
    EXPECT_EQ(Help.find("<executable_name>"), std::string::npos) << Help;
}

// What the program prints on each stream and the status it ends with, for a command line
// given with the program's name; Out is where its standard output goes, a file of its own
// when not given.
struct TAnswer {
    // Empty when the program should go on and open its window; otherwise the exit status.
    std::optional<int> Status;
    std::string Out, Err;
};

// unique_ptr skips the deleter for a null pointer, so a TFile holding nothing never reaches
// fclose.
struct TFileClose {
    void operator()(std::FILE *File) const { std::fclose(File); }
};
using TFile = std::unique_ptr<std::FILE, TFileClose>;

// Rewinding first writes out what is still buffered and lets a stream that was just written be
// read.
std::string Contents(std::FILE *File)
{
    std::string Text;
    std::rewind(File);
    // C is an int so that a byte of 0xFF stays distinct from EOF.
    for (int C = std::fgetc(File); C != EOF; C = std::fgetc(File))
        Text += static_cast<char>(C);
    return Text;
}

TAnswer Answer(const std::vector<const char *> &Arguments, std::FILE *Out = nullptr)
{
    QStringList List{QStringLiteral("zelgo")};
    for (const char *Argument : Arguments)
        List << QString::fromUtf8(Argument);
    // Made only when the caller gave no stream. A stream passed in remains the caller's to close.
    const TFile OwnOut(Out == nullptr ? std::tmpfile() : nullptr);
    const TFile Err(std::tmpfile());
    const auto Status = AnswerCommandLine(List, Out == nullptr ? OwnOut.get() : Out, Err.get());
    // The files are read while still open, since they close only after the result is built. A
    // caller's stream is not read back, as it may not be readable, so Out is then empty.
    return {Status, Out == nullptr ? Contents(OwnOut.get()) : "", Contents(Err.get())};
}

TEST(CommandLineAnswer, EndsWithTheStatusOfWhatItPrinted)
{
    const TAnswer Run = Answer({"-platform", "xcb"});
    EXPECT_EQ(Run.Status, std::nullopt);
    EXPECT_EQ(Run.Out + Run.Err, "") << "the window runs, nothing said";
    const TAnswer Version = Answer({"--version"});
    EXPECT_EQ(Version.Status, EXIT_SUCCESS);
    EXPECT_EQ(Version.Out, VersionText);
    EXPECT_EQ(Version.Err, "");
    const TAnswer Help = Answer({"-h"});
    EXPECT_EQ(Help.Status, EXIT_SUCCESS);
    // Compared with what Read returns, so the printed help and the parsed help cannot drift apart.
    EXPECT_EQ(Help.Out, Read({"-h"}).Text.toStdString());
    const TAnswer Unknown = Answer({"--bogus"});
    EXPECT_EQ(Unknown.Status, EXIT_FAILURE);
    EXPECT_EQ(Unknown.Out, "");
    EXPECT_EQ(Unknown.Err, "zelgo: Unknown option '--bogus'." TRY);
}

// An output that takes nothing: a full disc, or a stream that is not open for writing.
TEST(CommandLineAnswer, HelpOrVersionThatCannotBeWrittenFails)
{
    // /dev/full opens normally and refuses the data with ENOSPC. With buffered output that shows
    // only at the flush, so success cannot be judged from the print call alone. A stream opened
    // for reading refuses the write with EBADF. Reason is the system's English text for each
    // error.
    const struct {
        const char *Path, *Mode, *Reason;
    } Outputs[] = {{"/dev/full", "w", "No space left on device"}, {"/dev/null", "r", "Bad file descriptor"}};
    for (const auto &Output : Outputs)
        for (const char *Argument : {"--help", "--version"}) {
            // Opened anew for each argument, because a stream's error indicator stays set after a
            // failed write.
            const TFile Sink(std::fopen(Output.Path, Output.Mode));
            // Has to stop the test here: Answer takes a null stream as a request for its own
            // temporary file, and the write would then succeed.
            ASSERT_NE(Sink, nullptr) << Output.Path;
            const TAnswer Failed = Answer({Argument}, Sink.get());
            EXPECT_EQ(Failed.Status, EXIT_FAILURE) << Output.Path << " " << Argument;
            EXPECT_EQ(Failed.Err, std::string("zelgo: write error: ") + Output.Reason + "\n") << Argument;
        }
}

}  // namespace
