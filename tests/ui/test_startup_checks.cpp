#include "StartupChecks.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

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
                    ScaleCase{"Fraction", "1.25", true}, ScaleCase{"Smallest", "0.1", true},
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
    EXPECT_FALSE(UsablePixelRatio(0));
    EXPECT_FALSE(UsablePixelRatio(-2));
    EXPECT_FALSE(UsablePixelRatio(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(UsablePixelRatio(std::numeric_limits<double>::infinity()));
}

}  // namespace
