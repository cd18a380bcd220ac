/*
 * Checks, word for word, the lines a start can be refused with and the statuses that go with them,
 * and the checks that lead to them. The smaller tests cover single steps: judging a scale, depth,
 * visual or style sheet, reading the arguments into a start choice, and picking causes out of the
 * toolkit's messages. Tables then build each line from such a choice and compare the whole text.
 * The last tests put the steps together: two threads refuse at once, and a real startup object is
 * run under a changed environment with a way out that throws, so the process survives.
 */
#include "Refusal.h"
#include "RefusalLines.h"
#include "StartChoice.h"
#include "StartSettings.h"
#include "StartupChecks.h"
#include "ToolkitMessages.h"

#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <limits>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ScaleCase {
    const char *Name;
    // Null stands for a variable that is not set, which is usable.
    const char *Value;
    bool Usable;
};
void PrintTo(const ScaleCase &Case, std::ostream *Out) { *Out << Case.Name; }

class ScaleFactor : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleFactor, IsUsableOrRefusedByName)
{
    const ScaleCase &Case = GetParam();
    EXPECT_EQ(UsableScaleFactor(Case.Value), Case.Usable);
    // The text is compared only for refused values, which also keeps the null of the unset case
    // away from the string concatenation, where it would be undefined behaviour.
    if (!Case.Usable) {
        EXPECT_EQ(BadScaleFactor(Case.Value).Text,
                  std::string("QT_SCALE_FACTOR=") + Case.Value + " is not a usable scale factor: it must be a number from 1 "
                                                                 "to 8");
    }
}

// Both ends of 1 to 8 are allowed and 0.99 and 8.5 fall just outside. Spaces around a number are
// accepted, a decimal comma is not, and text that does parse as a number, such as 1e9, nan or inf,
// must still lie in the range. The lambda makes each Name part of the test's name, so names must
// be unique and hold only letters, digits and underscores.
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
    // Scaling the limits gives values just past them: with the 1 to 8 the messages state, 8.008
    // here and 0.999 on the next line.
    EXPECT_FALSE(UsablePixelRatio(MaxPixelRatio * 1.001));
    EXPECT_FALSE(UsablePixelRatio(MinPixelRatio * 0.999));
    EXPECT_FALSE(UsablePixelRatio(0));
    EXPECT_FALSE(UsablePixelRatio(-2));
    // NaN compares false with both limits, so a check written as "below the least or above the
    // largest" would let it through.
    EXPECT_FALSE(UsablePixelRatio(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(UsablePixelRatio(std::numeric_limits<double>::infinity()));
}

// What the toolkit logs on its way to a failed start, and the line it then ends with.
const std::string FatalText =
    "This application failed to start because no Qt platform plugin could be initialized. "
    "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: "
    "minimal, offscreen, xcb.\n\n";
// This is a printf format whose single %s takes the platform's name; Verdict fills it in.
const char *const Found = "Could not load the Qt platform plugin \"%s\" in \"\" even though it was found.";

// Builds the toolkit's closing message on one platform: found but not able to start, or not found
// at all. The tests put it after the messages that explain it, in the order the toolkit logs them.
std::string Verdict(const char *Platform, bool WasFound)
{
    char Text[160];
    std::snprintf(Text, sizeof Text, WasFound ? Found : "Could not find the Qt platform plugin \"%s\" in \"\"",
                  Platform);
    return Text;
}

// Both platforms tried, each with its display named, or with neither display named.
TStartChoice TwoPlatforms(bool Named = true)
{
    TStartChoice Choice;
    Choice.Platforms = {"wayland", "xcb"};
    Choice.PlatformSource = "QT_QPA_PLATFORM";
    Choice.XDisplay = Named ? ":79" : "";
    Choice.XDisplaySource = "-display";
    // WaylandDisplay is left at its default, so the lines expected from this choice name the
    // socket wayland-0 in this folder, as in "/run/user/7/wayland-0".
    Choice.RuntimeDir = Named ? "/run/user/7" : "";
    return Choice;
}

// The last two members have defaults so that most cases can leave them out. Initialisation goes by
// position, so a case with its own Choice has to spell out Fatal as well.
struct FailureCase {
    const char *Name;
    std::vector<std::string> Logged;
    std::string Line;
    std::string Fatal = FatalText;
    TStartChoice Choice = TwoPlatforms();
};
void PrintTo(const FailureCase &Case, std::ostream *Out) { *Out << Case.Name; }

class StartFailureLine : public testing::TestWithParam<FailureCase> {};

TEST_P(StartFailureLine, NamesTheCause)
{
    const FailureCase &Case = GetParam();
    // The messages are first reduced to what failed, and only then combined with the choice, which
    // supplies the names and where each came from. Text and status are compared together.
    EXPECT_EQ(StartFailure(Case.Choice, ReadFailedStart(Case.Logged, Case.Fatal)),
              (TRefusalLine{Case.Line, NoDisplayStatus}));
}

// The list here repeats the one in FatalText, from which it is read, so the two must be changed
// together.
const std::string Plugins = "; the platform plugins here are minimal, offscreen, xcb";
// The display and its source come from TwoPlatforms, so this text has to follow any change there.
const std::string XDisplay79 = "the X display \":79\" (named by -display) could not be opened; name one that runs with "
                               "-display or DISPLAY, for example DISPLAY=:0";

// A message ahead of a platform's verdict is taken as its cause, as with the DRM device; a verdict
// with nothing before it yields just "could not start". In the case Both, each platform gets its
// own part, joined by a semicolon in the order tried. With nothing logged, the first paragraph of
// the fatal text is quoted, without its list of plugins. A fatal text that holds no list turns the
// ending into "no platform plugin can be found".
INSTANTIATE_TEST_SUITE_P(
    Logs, StartFailureLine,
    testing::Values(
        FailureCase{"MissingPlugin", {Verdict("nosuch", false)},
                    "there is no platform plugin \"nosuch\" (named by QT_QPA_PLATFORM)" + Plugins},
        FailureCase{"MissingWayland", {Verdict("wayland", false)},
                    "there is no platform plugin \"wayland\" (named by QT_QPA_PLATFORM); the package qt6-wayland "
                    "provides it" + Plugins},
        FailureCase{"MissingWithoutList", {Verdict("nosuch", false)},
                    "there is no platform plugin \"nosuch\" (named by QT_QPA_PLATFORM); no platform plugin can be found",
                    "no list"},
        FailureCase{"XDisplay", {"could not connect to display :79", Verdict("xcb", true)}, XDisplay79},
        FailureCase{"UnsetDisplay", {"could not connect to display ", Verdict("xcb", true)},
                    "no display could be opened: DISPLAY is not set; name one with DISPLAY, for example DISPLAY=:0, or "
                    "WAYLAND_DISPLAY for a Wayland session",
                    FatalText, TwoPlatforms(false)},
        FailureCase{"NoCompositor", {"Failed to create wl_display (No such file or directory)", Verdict("wayland", true)},
                    "no Wayland compositor answers at \"/run/user/7/wayland-0\" (from XDG_RUNTIME_DIR, WAYLAND_DISPLAY "
                    "not set); start one, or name its socket with WAYLAND_DISPLAY"},
        FailureCase{"UnsetRuntimeFolder",
                    {"Failed to create wl_display (No such file or directory)", Verdict("wayland", true)},
                    "no Wayland compositor can be reached: XDG_RUNTIME_DIR, the folder of its socket, is not set",
                    FatalText, TwoPlatforms(false)},
        FailureCase{"Both", {Verdict("wayland", true), "could not connect to display :79", Verdict("xcb", true)},
                    "the platform plugin \"wayland\" could not start; " + XDisplay79},
        FailureCase{"OtherFault", {"Could not find DRM device!", Verdict("xcb", true)},
                    "the platform plugin \"xcb\" could not start: Could not find DRM device!"},
        FailureCase{"NothingLogged", {},
                    "the windowing platform could not start: This application failed to start because no Qt platform "
                    "plugin could be initialized. Reinstalling the application may fix this problem."}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(StartChoice, ReadsTheToolkitsOptionsAndEnvironment)
{
    // The last option has no value after it and the array has no closing null, so reading must
    // stay within the count of 6.
    const char *const Arguments[] = {"zelgo", "--platform", "wayland;xcb:foo=1", "-display", ":5", "-geometry"};
    const TStartChoice Choice = ReadStartChoice(6, Arguments);
    // The list is split at the semicolon and the options after a colon are dropped:
    // "wayland;xcb:foo=1" gives wayland and xcb. The source is reported with one dash even though
    // two were typed.
    EXPECT_EQ(Choice.Platforms, (std::vector<std::string>{"wayland", "xcb"}));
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

TEST(StartChoice, AWaylandSocketTooLongForAnAddressIsPassedOverForX)
{
    struct TCase {
        std::string Source, List, XDisplay, WaylandDisplay;
        std::optional<std::string> Expected;
    };
    // One slash and 120 letters make 121 characters, over the limit of 107 passed below, which is
    // what a Unix socket address holds besides its closing zero.
    const std::string Long = "/" + std::string(120, 'w');
    for (const TCase &Case : {
             // When the list is replaced, the Wayland entries go and the rest keeps its options,
             // so "wayland;xcb:foo=1" becomes "xcb:foo=1". A list given with -platform is left as
             // it is, and so is one without Wayland. In the last case "/run/user/1000/wayland-1"
             // has 24 characters and fits.
             TCase{"", "", ":5", Long, "xcb"},
             TCase{"QT_QPA_PLATFORM", "wayland;xcb:foo=1", ":5", Long, "xcb:foo=1"},
             TCase{"QT_QPA_PLATFORM", "wayland-egl;wayland;xcb", ":5", Long, "xcb"},
             // Nothing to fall back on: the Wayland attempt is the toolkit's to make, or refused.
             TCase{"QT_QPA_PLATFORM", "wayland", ":5", Long, std::nullopt},
             TCase{"", "", "", Long, std::nullopt},
             TCase{"-platform", "wayland;xcb", ":5", Long, std::nullopt},
             TCase{"QT_QPA_PLATFORM", "xcb", ":5", Long, std::nullopt},
             TCase{"", "", ":5", "wayland-1", std::nullopt},
         }) {
        TStartChoice Choice;
        Choice.PlatformSource = Case.Source;
        Choice.PlatformList = Case.List;
        // The names are derived from the same list because the choice carries both forms: the bare
        // names, and the full list that still has each platform's options.
        Choice.Platforms = PlatformNames(Case.List);
        Choice.XDisplay = Case.XDisplay;
        Choice.RuntimeDir = "/run/user/1000";
        Choice.WaylandDisplay = Case.WaylandDisplay;
        EXPECT_EQ(PlatformsPastUnreachableWayland(Choice, 107), Case.Expected) << Case.Source << " " << Case.List;
    }
}

TEST(RatioText, IsTheNumberAsRead)
{
    // Six significant digits, the default of a stream, would print this as 8, and a refusal would
    // then call 8 outside a range that ends at 8.
    EXPECT_EQ(RatioText(8.00000001), "8.00000001");
    EXPECT_EQ(RatioText(8), "8");
    EXPECT_EQ(RatioText(0.5), "0.5");
    EXPECT_EQ(RatioText(1.0 / 3), "0.3333333333333333");
}

TEST(Depth, OnlyTrueColourDepthsThatDrawTextRight)
{
    for (const int Depth : {1, 8, 15, 16})
        EXPECT_FALSE(UsableDepth(Depth)) << Depth;
    // A depth of 30 passes too, although the refusal line suggests only 24 or 32.
    for (const int Depth : {24, 30, 32})
        EXPECT_TRUE(UsableDepth(Depth)) << Depth;
}

TEST(Visual, MustBeOneOfTheScreens)
{
    const std::vector<std::uint32_t> Visuals{0x21, 0x22, 0x389};
    EXPECT_TRUE(ScreenHasVisual("0x21", Visuals));
    EXPECT_TRUE(ScreenHasVisual("33", Visuals));  // decimal, as the toolkit reads it
    EXPECT_TRUE(ScreenHasVisual("0x389", Visuals));
    // 0x100000021 is 2^32 + 0x21: cut to 32 bits it would become 0x21 and wrongly match, so the
    // number has to be checked before it is narrowed. 0x20 and 0x390 are each one off a visual
    // that is there.
    for (const char *Named : {"0", "1", "0x20", "0x390", "many", "", "-1", "0x100000021"}) {
        EXPECT_FALSE(ScreenHasVisual(Named, Visuals)) << Named;
        // The suggested 0x21 is the first entry of Visuals, not a fixed example.
        EXPECT_EQ(BadVisual(Named, Visuals).Text, std::string("-visual ") + Named +
                                                      " names no visual of the screen; leave it out, or name one that "
                                                      "xdpyinfo lists, such as 0x21")
            << "suggests one there is";
    }
    EXPECT_FALSE(ScreenHasVisual("0x21", {}));
}

// Gives each test a fresh folder and removes it afterwards. Whatever a test creates there has to
// be listed in Made, because rmdir fails on a folder that is not empty.
class StyleSheet : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X letters, so this must be a writable array and
        // not a pointer to a literal.
        char Template[] = "/tmp/zelgo-style-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        Folder = Template;
    }
    void TearDown() override
    {
        for (const std::string &Path : Made)
            std::remove(Path.c_str());
        rmdir(Folder.c_str());
    }
    std::string File(const char *Name, std::size_t Bytes)
    {
        const std::string Path = Folder + "/" + Name;
        // The temporary stream is closed at the end of this statement, so the file has its full
        // size before the path is handed to a check.
        std::ofstream(Path) << std::string(Bytes, ' ');
        Made.push_back(Path);
        return Path;
    }
    // Joins the check and its wording: the whole refusal line when there is a fault, nothing when
    // the file is accepted.
    static std::optional<std::string> Problem(const std::string &Path)
    {
        const auto Fault = StyleSheetFault(Path);
        return Fault ? std::optional(BadStyleSheet(Path, *Fault).Text) : std::nullopt;
    }
    std::string Folder;
    std::vector<std::string> Made;
};

TEST_F(StyleSheet, IsARegularFileOfBoundedSize)
{
    EXPECT_FALSE(Problem(File("small.qss", 100)));
    EXPECT_FALSE(Problem(File("largest.qss", MaxStyleSheetBytes)));
    // The limit itself passed just above; one byte more is 256 * 1024 + 1 = 262145, the number the
    // expected line states.
    const std::string Large = File("large.qss", MaxStyleSheetBytes + 1);
    const std::string Fifo = Folder + "/fifo";
    // Nobody writes to this pipe, so an ordinary open for reading would block. The check has to
    // find out what kind of file it has before it tries to read, or the test hangs here.
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
    Made.push_back(Fifo);
    const std::pair<std::string, std::string> Refused[] = {
        {Large, "holds 262145 bytes, more than the 256 KiB a style sheet may take"},
        {"/dev/zero", "is not a file of style rules but a device, a pipe or a socket"},
        {Fifo, "is not a file of style rules but a device, a pipe or a socket"},
        {Folder, "is not a file of style rules but a folder"},
        {Folder + "/missing.qss", "cannot be read: No such file or directory"},
    };
    for (const auto &[Path, Why] : Refused)
        EXPECT_EQ(Problem(Path), "-stylesheet " + Path + " " + Why);
}

// Every other line the program can end with, whole, with its status.
struct LineCase {
    const char *Name;
    // Made by the function under test while the table is built; the test itself only compares it.
    TRefusalLine Said;
    std::string Text;
    int Status;
};
void PrintTo(const LineCase &Case, std::ostream *Out) { *Out << Case.Name; }

class RefusalLine : public testing::TestWithParam<LineCase> {};

TEST_P(RefusalLine, IsTheWholeLine)
{
    const LineCase &Case = GetParam();
    EXPECT_EQ(Case.Said, (TRefusalLine{Case.Text, Case.Status}));
}

// A session's own compositor, by the name of its socket, on the X display of DISPLAY.
TStartChoice Session()
{
    TStartChoice Choice;
    Choice.XDisplay = ":7";
    Choice.XDisplaySource = "DISPLAY";
    Choice.RuntimeDir = "/run/user/7";
    Choice.WaylandDisplay = "wl";
    return Choice;
}

// A choice with one platform and nothing known about displays, for lines that can only name the
// platform and where it was chosen.
TStartChoice Named(const char *Platform, const char *Source)
{
    TStartChoice Choice;
    Choice.Platforms = {Platform};
    Choice.PlatformSource = Source;
    return Choice;
}

// An absolute path replaces the runtime folder, so the expected line then gives WAYLAND_DISPLAY as
// the only source.
TStartChoice WaylandAt(const char *Socket)
{
    TStartChoice Choice = Session();
    Choice.WaylandDisplay = Socket;
    return Choice;
}

const std::string Compositor = "the Wayland compositor at \"/run/user/7/wl\" (from XDG_RUNTIME_DIR and WAYLAND_DISPLAY)";
const std::string Shells = "; name one the compositor offers with QT_WAYLAND_SHELL_INTEGRATION, such as fullscreen-shell-v1";

// Refusals over a scale, a style sheet, a visual or a screen left too small carry status 2; the
// others here carry 1. The number given to SilentDisplay is an index into the platforms: for
// TwoPlatforms 0 is wayland and 1 is xcb, and eglfs, being neither, gets the general wording. A
// pixel ratio lists the settings it came from, or the display's own settings when there are none.
// A style sheet's fault holds its kind, then the error number, then the size, of which each line
// uses what it needs.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, RefusalLine,
    testing::Values(
        LineCase{"ScaleFactor", BadScaleFactor("0.5"),
                 "QT_SCALE_FACTOR=0.5 is not a usable scale factor: it must be a number from 1 to 8", 2},
        LineCase{"StyleSheetMissing", BadStyleSheet("a.qss", {TStyleSheetFault::TKind::Unreadable, ENOENT}),
                 "-stylesheet a.qss cannot be read: No such file or directory", 2},
        LineCase{"StyleSheetFolder", BadStyleSheet("/tmp", {TStyleSheetFault::TKind::Folder}),
                 "-stylesheet /tmp is not a file of style rules but a folder", 2},
        LineCase{"StyleSheetDevice", BadStyleSheet("/dev/zero", {TStyleSheetFault::TKind::NotAFile}),
                 "-stylesheet /dev/zero is not a file of style rules but a device, a pipe or a socket", 2},
        LineCase{"StyleSheetLarge", BadStyleSheet("b.qss", {TStyleSheetFault::TKind::TooLarge, 0, 262145}),
                 "-stylesheet b.qss holds 262145 bytes, more than the 256 KiB a style sheet may take", 2},
        LineCase{"Visual", BadVisual("0x20", {0x21, 0x22}),
                 "-visual 0x20 names no visual of the screen; leave it out, or name one that xdpyinfo lists, such as "
                 "0x21", 2},
        LineCase{"VisualOfNone", BadVisual("7", {}),
                 "-visual 7 names no visual of the screen; leave it out, or name one that xdpyinfo lists, such as none",
                 2},
        LineCase{"PixelRatio", BadPixelRatio(8.5, {"QT_SCREEN_SCALE_FACTORS=right=8.5"}),
                 "the screen's pixel ratio 8.5 is not one this program can draw at (1 to 8); it comes from "
                 "QT_SCREEN_SCALE_FACTORS=right=8.5", 2},
        LineCase{"PixelRatioOfTheDisplay", BadPixelRatio(0.5, {}),
                 "the screen's pixel ratio 0.5 is not one this program can draw at (1 to 8); it comes from the "
                 "display's own settings", 2},
        LineCase{"ScreenTooSmall", ScreenTooSmall(8, 160, 128, {"QT_SCALE_FACTOR=8", "QT_FONT_DPI=96"}),
                 "the screen's pixel ratio 8 leaves it 160 x 128 pixels, too few for the window, which needs 283 x 33; "
                 "it comes from QT_SCALE_FACTOR=8, QT_FONT_DPI=96", 2},
        LineCase{"Files", FilesExhausted(20),
                 "too many open files: the limit of 20 (ulimit -n) leaves the toolkit too few to load its platform; "
                 "raise it, for example to 1024", 1},
        LineCase{"Threads", NoThread("Resource temporarily unavailable"),
                 "the system will not start a thread for the program (Resource temporarily unavailable): the limit of "
                 "processes (ulimit -u) is reached, and the toolkit cannot start without threads", 1},
        LineCase{"SilentCompositor", SilentDisplay(TwoPlatforms(), 0),
                 "the Wayland compositor at \"/run/user/7/wayland-0\" does not answer (waited 10 s); name one that does "
                 "with WAYLAND_DISPLAY", 1},
        LineCase{"SilentXDisplay", SilentDisplay(TwoPlatforms(), 1),
                 "the X display \":79\" (named by -display) does not answer (waited 10 s); name one that does with "
                 "-display or DISPLAY", 1},
        LineCase{"SilentPlatform", SilentDisplay(Named("eglfs", "QT_QPA_PLATFORM"), 0),
                 "the platform \"eglfs\" (named by QT_QPA_PLATFORM) did not start within 10 s", 1},
        LineCase{"NoScreen", NoScreen("linuxfb", Named("linuxfb", "-platform"), "linuxfb: Failed to initialize screen"),
                 "the platform \"linuxfb\" (named by -platform) has no screen to show the window on: linuxfb: Failed "
                 "to initialize screen", 1},
        LineCase{"NoScreenUntold", NoScreen("minimal", TStartChoice{}, std::nullopt),
                 "the platform \"minimal\" has no screen to show the window on", 1},
        LineCase{"CannotShowWindow", CannotShowWindow("vkkhrdisplay", Named("vkkhrdisplay", "-platform")),
                 "the platform \"vkkhrdisplay\" (named by -platform) cannot show the window; name one that can with "
                 "-platform or QT_QPA_PLATFORM, for example xcb or wayland", 1},
        LineCase{"Depth", BadDepth(16),
                 "the display's depth of 16 bits is one this program cannot draw at; it needs 24 or 32, for example "
                 "from an X server started with -depth 24", 1},
        LineCase{"LostWaylandInItsWords",
                 LostWaylandConnection(Session(), "The Wayland connection broke. Did the Wayland compositor die?"),
                 Compositor + " ended the connection during the start: The Wayland connection broke. Did the Wayland "
                              "compositor die?", 1},
        LineCase{"LostWayland", LostWayland(Session()), Compositor + " ended the connection during the start", 1},
        LineCase{"NoOutputs", NoOutputs(Session()), Compositor + " has no output to show the window on", 1},
        LineCase{"NoOutputsAtAPath", NoOutputs(WaylandAt("/run/compositor")),
                 "the Wayland compositor at \"/run/compositor\" (from WAYLAND_DISPLAY) has no output to show the window "
                 "on", 1},
        LineCase{"NoOutputsByDefault", NoOutputs(WaylandAt("")),
                 "the Wayland compositor at \"/run/user/7/wayland-0\" (from XDG_RUNTIME_DIR, WAYLAND_DISPLAY not set) "
                 "has no output to show the window on", 1},
        LineCase{"NoShell", NoWaylandShell(Session(), ""),
                 "the Wayland compositor at \"/run/user/7/wl\" offers no window shell the toolkit can use (it tried "
                 "xdg-shell)" + Shells, 1},
        LineCase{"NoShellOfThoseTried", NoWaylandShell(Session(), "xdg-shell, wl-shell"),
                 "the Wayland compositor at \"/run/user/7/wl\" offers no window shell the toolkit can use (it tried "
                 "xdg-shell, wl-shell)" + Shells, 1},
        LineCase{"LostXLink", LostXLink(Session()),
                 "the link to the X display \":7\" (named by DISPLAY) broke during the start: the server ended or the "
                 "connection to it was lost", 1},
        LineCase{"WindowDestroyed", WindowDestroyed(), "the window was destroyed by another program on the X display",
                 1}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(ToolkitMessages, TellWhatTheStartNeedsToKnow)
{
    EXPECT_FALSE(SaysWaylandConnectionBroke("QStandardPaths: XDG_RUNTIME_DIR not set"));
    EXPECT_TRUE(SaysWaylandConnectionBroke("The Wayland connection broke. Did the Wayland compositor die?"));
    // A line break at the start is skipped, so the first line that has text is returned.
    EXPECT_EQ(FirstLine("\nThe Wayland connection broke.\nmore"), "The Wayland connection broke.");
    EXPECT_EQ(LastSaid({"a", "linuxfb: Failed to initialize screen\nmore"}), "linuxfb: Failed to initialize screen");
    EXPECT_EQ(LastSaid({}), std::nullopt);
    // Only the verdict on a platform counts as an attempt; the display message alongside it does
    // not, so two messages give 1.
    EXPECT_EQ(FailedAttempts({Verdict("wayland", true), "could not connect to display :79"}), 1U);
    EXPECT_TRUE(ShowsNoPlainWindow(
        {"x", "vkkhrdisplay platform plugin only supports QWindow with surfaceType == VulkanSurface"}));
    EXPECT_FALSE(ShowsNoPlainWindow({"QStandardPaths: XDG_RUNTIME_DIR not set"}));
}

// The Wayland plugin's messages in the order it gives them, and what the start reads from
// them: nothing until it is known that no shell will come.
TEST(ShellWatch, RefusesOnceNoShellCanCome)
{
    const char *const Wayland = "qt.qpa.wayland";
    // A watch remembers earlier messages, so each sequence needs a new one.
    TShellWatch Listed;
    // The failure alone is not enough for a refusal, because the message after it may still list
    // the shells that were tried.
    EXPECT_FALSE(Listed.NoShell(Wayland, QStringLiteral("Loading shell integration failed.")));
    // The names come out of the QList text without quotes or brackets, ready to be put into the
    // refusal line.
    EXPECT_EQ(Listed.NoShell(Wayland, QStringLiteral("Attempted to load the following shells "
                                                     "QList(\"xdg-shell\", \"wl-shell\")")),
              "xdg-shell, wl-shell");
    TShellWatch Unlisted;
    // The same words under another category must not count; if they did, the next line would
    // already refuse.
    EXPECT_FALSE(Unlisted.NoShell("qt.qpa.xcb", QStringLiteral("Loading shell integration failed.")));
    EXPECT_FALSE(Unlisted.NoShell(Wayland, QStringLiteral("Attempted to load the following shells QList()")));
    EXPECT_FALSE(Unlisted.NoShell(Wayland, QStringLiteral("Loading shell integration failed.")));
    // After the failure, the next message settles it even if it is unrelated and has no category:
    // no list has come, so the refusal names no shells.
    EXPECT_EQ(Unlisted.NoShell(nullptr, QStringLiteral("anything else")), "");
}

// Two threads refuse at once, as the Wayland plugin's thread and the start do when the
// compositor goes: the first one's line and status are the only ones.
TEST(Refusal, OfTwoAtOnceOnlyTheFirstIsSaidAndTaken)
{
    // Either thread may run the callbacks, so both vectors are guarded by this lock.
    std::mutex Lock;
    std::vector<std::string> Printed;
    std::vector<int> Statuses;
    TRefusal Refusal([&](const std::string &Line) { const std::lock_guard Guard(Lock); Printed.push_back(Line); },
                     [&](int Status) { const std::lock_guard Guard(Lock); Statuses.push_back(Status); });
    // The statuses differ so that a line from one thread paired with the status of the other would
    // show up.
    const TRefusalLine Lines[] = {{"first", 1}, {"second", 2}};
    std::latch BothReady(2);
    std::vector<std::thread> Threads;
    for (const TRefusalLine &Line : Lines)
        Threads.emplace_back([&, Line] {
            // Neither thread goes on until both have arrived, which brings the two calls as close
            // together as possible.
            BothReady.arrive_and_wait();
            Refusal.Refuse(Line);
        });
    // Once both threads are joined, the vectors can be read below without the lock.
    for (std::thread &Thread : Threads)
        Thread.join();
    // These two stop the test on failure because the first elements are read next.
    ASSERT_EQ(Printed.size(), 1U);
    ASSERT_EQ(Statuses.size(), 1U);
    // The program's name in front and the line break at the end are added by TRefusal, not by the
    // caller.
    const bool FirstWon = Printed[0] == "zelgo: first\n";
    EXPECT_TRUE(FirstWon || Printed[0] == "zelgo: second\n") << Printed[0];
    EXPECT_EQ(Statuses[0], FirstWon ? 1 : 2) << "the status of the line said";
    // The false result tells the caller that its line was not the one taken; nothing more is
    // printed either.
    EXPECT_FALSE(Refusal.Refuse({"third", 1})) << "nor does a later one";
    EXPECT_EQ(Printed.size(), 1U);
}

TEST(WaylandAlone, WithoutRuntimeFolderIsRefused)
{
    TStartChoice Choice;
    Choice.Platforms = {"wayland"};
    EXPECT_EQ(WaylandProblem(Choice),
              (TRefusalLine{"no Wayland compositor can be reached: XDG_RUNTIME_DIR, the folder of its socket, is not set",
                            NoDisplayStatus}));
    // Without its leading slash the path is relative and is refused with its value quoted, a
    // different line from the one for a missing folder.
    Choice.RuntimeDir = "run/user/7";
    EXPECT_EQ(WaylandProblem(Choice),
              (TRefusalLine{"no Wayland compositor can be reached: XDG_RUNTIME_DIR=run/user/7 is not the absolute "
                            "path of the folder of its socket",
                            NoDisplayStatus}));
    Choice.RuntimeDir.clear();
    Choice.WaylandDisplay = "/run/compositor";  // a whole path needs no folder
    EXPECT_FALSE(WaylandProblem(Choice));
    // The socket's path is cleared again, so the next check passes because of the second platform
    // alone.
    Choice.WaylandDisplay.clear();
    Choice.Platforms.push_back("xcb");  // X11 may still come up
    EXPECT_FALSE(WaylandProblem(Choice));
}

// A setting the start refuses before the toolkit is asked for anything: the line, whole, and
// the status, through a way out that ends the test's start instead of the process.
struct SettingCase {
    const char *Name;
    std::vector<const char *> Arguments;  // after the program's name
    std::vector<std::pair<const char *, const char *>> Environment;  // set, or unset when null
    // This is what reaches the output, so unlike the lines above it includes the program's name
    // and the line break.
    std::string Printed;
    int Status;
};
void PrintTo(const SettingCase &Case, std::ostream *Out) { *Out << Case.Name; }

// Thrown by the test's way out, so the status travels to the catch and the startup is abandoned at
// the point of refusal.
struct Ended {
    int Status;
};

// Applies a case's environment before the test and puts the old one back afterwards, also when the
// test failed, so that cases do not affect each other.
class StartRefusal : public testing::TestWithParam<SettingCase> {
protected:
    void SetUp() override
    {
        for (const auto &[Name, Value] : GetParam().Environment) {
            const char *Was = std::getenv(Name);
            // The old value is copied before it is replaced, since setenv and unsetenv may
            // invalidate the pointer getenv returned.
            Saved.emplace_back(Name, Was != nullptr ? std::optional<std::string>(Was) : std::nullopt);
            Value != nullptr ? setenv(Name, Value, 1) : unsetenv(Name);
        }
    }
    void TearDown() override
    {
        // A variable that did not exist before is removed again rather than left empty.
        for (const auto &[Name, Value] : Saved)
            Value ? setenv(Name, Value->c_str(), 1) : unsetenv(Name);
    }
    std::vector<std::pair<const char *, std::optional<std::string>>> Saved;
};

TEST_P(StartRefusal, SaysTheOneLineAndEndsWithItsStatus)
{
    const SettingCase &Case = GetParam();
    std::vector<const char *> Arguments{"zelgo"};
    Arguments.insert(Arguments.end(), Case.Arguments.begin(), Case.Arguments.end());
    std::string Printed;
    // Printing has to come before the way out: once the exception is thrown, nothing after it in
    // the startup runs.
    TRefusal Refusal([&](const std::string &Line) { Printed += Line; }, [](int Status) { throw Ended{Status}; });
    try {
        // The checks run in the constructor, so the exception has to pass out of it unhindered; if
        // the constructor returns, the setting was accepted and the next line fails the test.
        const TStartup Startup(static_cast<int>(Arguments.size()), Arguments.data(), Refusal);
        FAIL() << "started";
    } catch (const Ended &End) {
        EXPECT_EQ(End.Status, Case.Status);
    }
    EXPECT_EQ(Printed, Case.Printed);
}

// With both a bad scale factor and a bad style sheet, only the scale factor is reported, as it is
// checked first. For that reason the later cases unset QT_SCALE_FACTOR: a bad value inherited from
// the machine would be refused in place of the setting under test. The Wayland case also unsets
// the folder and the socket's name, so a running session cannot supply them.
INSTANTIATE_TEST_SUITE_P(
    Settings, StartRefusal,
    testing::Values(
        SettingCase{"ScaleFactor", {}, {{"QT_SCALE_FACTOR", "0.5"}},
                    "zelgo: QT_SCALE_FACTOR=0.5 is not a usable scale factor: it must be a number from 1 to 8\n", 2},
        SettingCase{"ScaleFactorFirst", {"-stylesheet", "/dev/zero"}, {{"QT_SCALE_FACTOR", "9"}},
                    "zelgo: QT_SCALE_FACTOR=9 is not a usable scale factor: it must be a number from 1 to 8\n", 2},
        SettingCase{"StyleSheet", {"--stylesheet=/dev/zero"}, {{"QT_SCALE_FACTOR", nullptr}},
                    "zelgo: -stylesheet /dev/zero is not a file of style rules but a device, a pipe or a socket\n", 2},
        SettingCase{"WaylandWithoutItsFolder",
                    {"-platform", "wayland"},
                    {{"QT_SCALE_FACTOR", nullptr}, {"XDG_RUNTIME_DIR", nullptr}, {"WAYLAND_DISPLAY", nullptr}},
                    "zelgo: no Wayland compositor can be reached: XDG_RUNTIME_DIR, the folder of its socket, is not "
                    "set\n",
                    1}),
    [](const auto &Info) { return std::string(Info.param.Name); });

}  // namespace
