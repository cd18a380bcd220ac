/*
 * Checks what is decided and said around a start that may fail: whether a scale factor, pixel
 * ratio, depth, visual or style sheet is usable, what the command line chose, and which cause is
 * named when the toolkit gives up. The checks hand back a problem text or nothing, so the tests
 * look both at whether there is one and at the words in it. The start choice is the shared input:
 * one group of tests reads it from arguments, the others fill it by hand and pass it to the
 * functions that word the messages. Several tests also insist that a message stays on one line.
 */
#include "StartFailure.h"
#include "StartupChecks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ScaleCase {
    const char *Name;
    const char *Value;
    bool Usable;
};
void PrintTo(const ScaleCase &Case, std::ostream *Out) { *Out << Case.Name; }

class ScaleFactor : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleFactor, IsUsableOrRefusedByName)
{
    const ScaleCase &Case = GetParam();
    const auto Problem = ScaleFactorProblem(Case.Value);
    EXPECT_EQ(!Problem.has_value(), Case.Usable);
    if (Problem) {
        // A refusal has to show the setting as it was given, so name and value are looked for
        // together.
        EXPECT_NE(Problem->find(std::string("QT_SCALE_FACTOR=") + Case.Value), std::string::npos) << *Problem;
        EXPECT_EQ(Problem->find('\n'), std::string::npos) << "one line";
    }
}

// Usable values run from 1 to 8, ends included: 0.99 and 8.5 are refused. A variable that is not
// set is no problem. The whole text must be a number with a decimal point, so 1,5 is refused;
// reading it only up to the comma would give 1 and let it through.
INSTANTIATE_TEST_SUITE_P(
    Values, ScaleFactor,
    testing::Values(ScaleCase{"Unset", nullptr, true}, ScaleCase{"Empty", "", true}, ScaleCase{"One", "1", true},
                    ScaleCase{"Fraction", "1.25", true}, ScaleCase{"Half", "0.5", false},
                    ScaleCase{"JustBelowOne", "0.99", false},
                    ScaleCase{"Largest", "8", true}, ScaleCase{"SpacesAround", " 2 ", true},
                    ScaleCase{"Zero", "0", false}, ScaleCase{"Negative", "-1", false},
                    ScaleCase{"Tiny", "0.01", false}, ScaleCase{"Huge", "1e9", false},
                    ScaleCase{"JustAboveLargest", "8.5", false}, ScaleCase{"NotANumber", "nan", false},
                    ScaleCase{"Infinite", "inf", false}, ScaleCase{"Words", "two", false},
                    ScaleCase{"CommaDecimal", "1,5", false}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(PixelRatio, RangeHoldsItsEndsAndNothingOutside)
{
    EXPECT_TRUE(UsablePixelRatio(MinPixelRatio));
    EXPECT_TRUE(UsablePixelRatio(MaxPixelRatio));
    EXPECT_FALSE(UsablePixelRatio(MaxPixelRatio * 1.001));
    EXPECT_FALSE(UsablePixelRatio(MinPixelRatio * 0.999));
    EXPECT_FALSE(UsablePixelRatio(0));
    EXPECT_FALSE(UsablePixelRatio(-2));
    // NaN compares false with everything, so a test for "below the least or above the largest"
    // would let it pass; the check has to ask whether the ratio lies inside the range.
    EXPECT_FALSE(UsablePixelRatio(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(UsablePixelRatio(std::numeric_limits<double>::infinity()));
}

// What the toolkit logs on its way to a failed start, and what the line must then say.
struct FailureCase {
    const char *Name;
    std::vector<std::string> Logged;
    std::vector<std::string> Said;
    std::vector<std::string> NotSaid;
};
void PrintTo(const FailureCase &Case, std::ostream *Out) { *Out << Case.Name; }

// The toolkit's closing message, handed to StartFailure apart from the log. It holds line breaks
// that must not reach the one-line result, and the list of plugins that a missing-plugin line
// quotes.
const std::string Fatal = "This application failed to start because no Qt platform plugin could be initialized. "
                          "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: "
                          "minimal, offscreen, xcb.\n\n";
// Used as a printf format, so it must keep exactly one %s, like the other text in Verdict.
const char *const Found = "Could not load the Qt platform plugin \"%s\" in \"\" even though it was found.";

std::string Verdict(const char *Platform, bool WasFound)
{
    // Room enough for either sentence with the short platform names used here; snprintf would cut
    // a longer text, and the comparison with the toolkit's wording would then fail.
    char Text[160];
    std::snprintf(Text, sizeof Text, WasFound ? Found : "Could not find the Qt platform plugin \"%s\" in \"\"",
                  Platform);
    return Text;
}

class StartFailureLine : public testing::TestWithParam<FailureCase> {};

TEST_P(StartFailureLine, NamesTheCause)
{
    const FailureCase &Case = GetParam();
    TStartChoice Choice;
    // The same choice serves each row, so only the log decides which cause is named.
    // WaylandDisplay is left alone, which is why the compositor row expects the socket name
    // wayland-0 in the runtime folder.
    Choice.Platforms = {"wayland", "xcb"};
    Choice.PlatformSource = "QT_QPA_PLATFORM";
    Choice.XDisplay = ":79";
    Choice.XDisplaySource = "-display";
    Choice.RuntimeDir = "/run/user/7";
    const std::string Line = StartFailure(Choice, Case.Logged, Fatal);
    EXPECT_EQ(Line.find('\n'), std::string::npos) << Line;
    for (const std::string &Part : Case.Said)
        EXPECT_NE(Line.find(Part), std::string::npos) << Part << " not in: " << Line;
    for (const std::string &Part : Case.NotSaid)
        EXPECT_EQ(Line.find(Part), std::string::npos) << Part << " in: " << Line;
}

// A plugin that was not found brings the list of plugins, and for wayland a package to install
// too. One that was found but could not start is explained by what was logged before its verdict:
// an X display, a compositor, or the logged line itself. Two failed platforms are joined by a
// semicolon in the order tried. With an empty log the line falls back on the start of the closing
// message.
INSTANTIATE_TEST_SUITE_P(
    Logs, StartFailureLine,
    testing::Values(
        FailureCase{"MissingPlugin", {Verdict("nosuch", false)},
                    {"\"nosuch\" (named by QT_QPA_PLATFORM)", "minimal, offscreen, xcb"}, {"display", "qt6-wayland"}},
        FailureCase{"MissingWayland", {Verdict("wayland", false)}, {"qt6-wayland", "minimal, offscreen, xcb"}, {}},
        FailureCase{"XDisplay", {"could not connect to display :79", Verdict("xcb", true)},
                    {"\":79\" (named by -display)"}, {"no display", "plugins here"}},
        FailureCase{"NoCompositor", {"Failed to create wl_display (No such file or directory)", Verdict("wayland", true)},
                    {"no Wayland compositor", "\"/run/user/7/wayland-0\""}, {"X display"}},
        FailureCase{"Both", {Verdict("wayland", true), "could not connect to display :79", Verdict("xcb", true)},
                    {"\"wayland\" could not start", "; the X display \":79\""}, {}},
        FailureCase{"OtherFault", {"Could not find DRM device!", Verdict("xcb", true)},
                    {"\"xcb\" could not start: Could not find DRM device!"}, {}},
        FailureCase{"NothingLogged", {}, {"could not start: This application failed to start"}, {"\n"}}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(StartChoice, ReadsTheToolkitsOptionsAndEnvironment)
{
    // The last option lacks its value and no null follows it in the array, so the reader must stop
    // at the count of 6 and not look one further.
    const char *const Arguments[] = {"zelgo", "--platform", "wayland;xcb:foo=1", "-display", ":5", "-geometry"};
    const TStartChoice Choice = ReadStartChoice(6, Arguments);
    // Platforms are split at the semicolon and lose what follows the colon: "wayland;xcb:foo=1"
    // gives wayland and xcb.
    EXPECT_EQ(Choice.Platforms, (std::vector<std::string>{"wayland", "xcb"}));
    // The source is given with one dash even though the option was typed with two.
    EXPECT_EQ(Choice.PlatformSource, "-platform");
    EXPECT_EQ(Choice.XDisplay, ":5");
    EXPECT_EQ(Choice.XDisplaySource, "-display");
}

TEST(StartChoice, ReadsTheOptionsItChecksInEitherSpelling)
{
    const char *const Separate[] = {"zelgo", "--visual", "0x21", "-stylesheet", "a.qss"};
    const TStartChoice Apart = ReadStartChoice(5, Separate);
    EXPECT_EQ(Apart.Visual, "0x21");
    EXPECT_EQ(Apart.StyleSheet, "a.qss");
    const char *const Joined[] = {"zelgo", "--stylesheet=b.qss"};
    EXPECT_EQ(ReadStartChoice(2, Joined).StyleSheet, "b.qss");
    const char *const None[] = {"zelgo", "-visual"};  // a value missing is the parser's to refuse
    EXPECT_FALSE(ReadStartChoice(2, None).Visual);
}

TEST(RatioText, IsTheNumberAsRead)
{
    // Enough digits are kept to tell the value from its neighbours. The usual six digits would
    // print 8 here, and a message refusing this ratio would then seem to refuse a usable one.
    EXPECT_EQ(RatioText(8.00000001), "8.00000001");
    EXPECT_EQ(RatioText(8), "8");
    EXPECT_EQ(RatioText(0.5), "0.5");
    EXPECT_EQ(RatioText(1.0 / 3), "0.3333333333333333");
}

TEST(Depth, OnlyTrueColourDepthsThatDrawTextRight)
{
    for (const int Depth : {1, 8, 15, 16})
        EXPECT_FALSE(UsableDepth(Depth)) << Depth;
    for (const int Depth : {24, 30, 32})
        EXPECT_TRUE(UsableDepth(Depth)) << Depth;
}

TEST(Visual, MustBeOneOfTheScreens)
{
    const std::vector<std::uint32_t> Visuals{0x21, 0x22, 0x389};
    EXPECT_FALSE(VisualProblem("0x21", Visuals));
    EXPECT_FALSE(VisualProblem("33", Visuals));  // decimal, as the toolkit reads it
    EXPECT_FALSE(VisualProblem("0x389", Visuals));
    // The last value does not fit 32 bits; cut down to them it would become 0x21 and match a
    // visual that was not named.
    for (const char *Named : {"0", "1", "0x20", "0x390", "many", "", "-1", "0x100000021"}) {
        const auto Problem = VisualProblem(Named, Visuals);
        ASSERT_TRUE(Problem) << Named;
        EXPECT_NE(Problem->find(std::string("-visual ") + Named + " names no visual"), std::string::npos) << *Problem;
        EXPECT_NE(Problem->find("0x21"), std::string::npos) << "suggests one there is: " << *Problem;
    }
    // With no visuals to choose from, even a well-formed number is refused.
    EXPECT_TRUE(VisualProblem("0x21", {}));
}

class StyleSheet : public testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the folder's real name over the six X characters.
        char Template[] = "/tmp/zelgo-style-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        Folder = Template;
    }
    void TearDown() override
    {
        // rmdir removes only an empty folder, so the files go first. Anything a test creates in
        // Folder must therefore be added to Made.
        for (const std::string &Path : Made)
            std::remove(Path.c_str());
        rmdir(Folder.c_str());
    }
    std::string File(const char *Name, std::size_t Bytes)
    {
        const std::string Path = Folder + "/" + Name;
        // The temporary stream is closed at the end of this statement, so the file has its full
        // size before a check looks at it.
        std::ofstream(Path) << std::string(Bytes, ' ');
        Made.push_back(Path);
        return Path;
    }
    static std::optional<std::string> Problem(const std::string &Path)
    {
        TStartChoice Choice;
        Choice.StyleSheet = Path;
        return StyleSheetProblem(Choice);
    }
    std::string Folder;
    std::vector<std::string> Made;
};

TEST_F(StyleSheet, IsARegularFileOfBoundedSize)
{
    EXPECT_FALSE(StyleSheetProblem(TStartChoice{}));
    EXPECT_FALSE(Problem(File("small.qss", 100)));
    // The limit itself is still accepted; one byte more is refused.
    EXPECT_FALSE(Problem(File("largest.qss", MaxStyleSheetBytes)));
    const auto Large = Problem(File("large.qss", MaxStyleSheetBytes + 1));
    ASSERT_TRUE(Large);
    EXPECT_NE(Large->find("256 KiB"), std::string::npos) << *Large;
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a check
    // that simply opened the path would hang the test. Reading /dev/zero, below, would not come to
    // an end.
    const std::string Fifo = Folder + "/fifo";
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
    Made.push_back(Fifo);
    for (const std::string &Path : {std::string("/dev/zero"), Fifo, Folder, Folder + "/missing.qss"}) {
        const auto Refused = Problem(Path);
        ASSERT_TRUE(Refused) << Path;
        // A reverse search from position 0 can match only at the start, so the message must begin
        // with the option and the path.
        EXPECT_EQ(Refused->rfind("-stylesheet " + Path + " ", 0), 0U) << *Refused;
        EXPECT_EQ(Refused->find('\n'), std::string::npos) << *Refused;
    }
}

TEST(StartLines, NameWhatWasLostOrMissing)
{
    TStartChoice Choice;
    Choice.XDisplay = ":7";
    Choice.XDisplaySource = "DISPLAY";
    Choice.RuntimeDir = "/run/user/7";
    Choice.WaylandDisplay = "wl";
    // Finding the text at position 0 means that the line begins with it.
    EXPECT_EQ(LostXLink(Choice).find("the link to the X display \":7\" (named by DISPLAY) broke"), 0U);
    // An unrelated log line must not be taken for a lost connection.
    EXPECT_FALSE(LostConnection(Choice, "QStandardPaths: XDG_RUNTIME_DIR not set"));
    const auto Wayland = LostConnection(Choice, "The Wayland connection broke. Did the Wayland compositor die?");
    ASSERT_TRUE(Wayland);
    EXPECT_NE(Wayland->find("\"/run/user/7/wl\""), std::string::npos) << *Wayland;
    EXPECT_NE(Wayland->find("The Wayland connection broke"), std::string::npos) << *Wayland;
    // Of the two logged entries the one about the platform is quoted, and only up to its line
    // break. With nothing logged, as in the next check, the sentence ends without a colon.
    EXPECT_EQ(NoScreen("\"linuxfb\"", {"a", "linuxfb: Failed to initialize screen\nmore"}),
              "the platform \"linuxfb\" has no screen to show the window on: linuxfb: Failed to initialize screen");
    EXPECT_EQ(NoScreen("\"minimal\"", {}), "the platform \"minimal\" has no screen to show the window on");
    // The socket path is the runtime folder and the display name joined, /run/user/7 and wl, and
    // the line names both variables it came from.
    EXPECT_EQ(NoOutputs(Choice),
              "the Wayland compositor at \"/run/user/7/wl\" (from XDG_RUNTIME_DIR and WAYLAND_DISPLAY) has no output "
              "to show the window on");
    EXPECT_TRUE(ShowsNoPlainWindow(
        {"x", "vkkhrdisplay platform plugin only supports QWindow with surfaceType == VulkanSurface"}));
    EXPECT_FALSE(ShowsNoPlainWindow({"QStandardPaths: XDG_RUNTIME_DIR not set"}));
}

TEST(WaylandAlone, WithoutRuntimeFolderIsRefused)
{
    TStartChoice Choice;
    Choice.Platforms = {"wayland"};
    EXPECT_TRUE(WaylandProblem(Choice));
    Choice.WaylandDisplay = "/run/compositor";  // a whole path needs no folder
    EXPECT_FALSE(WaylandProblem(Choice));
    // Cleared so that the added xcb is the only thing that can turn the refusal into acceptance.
    Choice.WaylandDisplay.clear();
    Choice.Platforms.push_back("xcb");  // X11 may still come up
    EXPECT_FALSE(WaylandProblem(Choice));
}

}  // namespace
