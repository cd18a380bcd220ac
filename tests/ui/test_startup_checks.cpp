#include "StartFailure.h"
#include "StartupChecks.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <cstdio>
#include <string>
#include <vector>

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
        EXPECT_NE(Problem->find(std::string("QT_SCALE_FACTOR=") + Case.Value), std::string::npos) << *Problem;
        EXPECT_EQ(Problem->find('\n'), std::string::npos) << "one line";
    }
}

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

const std::string Fatal = "This application failed to start because no Qt platform plugin could be initialized. "
                          "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: "
                          "minimal, offscreen, xcb.\n\n";
const char *const Found = "Could not load the Qt platform plugin \"%s\" in \"\" even though it was found.";

std::string Verdict(const char *Platform, bool WasFound)
{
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
    const char *const Arguments[] = {"zelgo", "--platform", "wayland;xcb:foo=1", "-display", ":5", "-geometry"};
    const TStartChoice Choice = ReadStartChoice(6, Arguments);
    EXPECT_EQ(Choice.Platforms, (std::vector<std::string>{"wayland", "xcb"}));
    EXPECT_EQ(Choice.PlatformSource, "-platform");
    EXPECT_EQ(Choice.XDisplay, ":5");
    EXPECT_EQ(Choice.XDisplaySource, "-display");
}

TEST(WaylandAlone, WithoutRuntimeFolderIsRefused)
{
    TStartChoice Choice;
    Choice.Platforms = {"wayland"};
    EXPECT_TRUE(WaylandProblem(Choice));
    Choice.WaylandDisplay = "/run/compositor";  // a whole path needs no folder
    EXPECT_FALSE(WaylandProblem(Choice));
    Choice.WaylandDisplay.clear();
    Choice.Platforms.push_back("xcb");  // X11 may still come up
    EXPECT_FALSE(WaylandProblem(Choice));
}

}  // namespace
