/*
 * Pins down the exact text of the overlay: fixed two-decimal numbers, padded integers, the
 * coordinate lines and the performance line, then the decimal separator read from the environment.
 * The two parameterized suites take their rows from tables; the rest are single tests. The
 * formatters receive the separator as an argument, so only the last two tests depend on the
 * locale, and they change the process's environment through TNumericLocale.
 */
#include "DecimalSeparator.h"
#include "Format.h"
#include "OverlayText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct FixedCase {
    const char *Name;
    double Value;
    // A string and not a char, since a separator can take several bytes in UTF-8.
    const char *Separator;
    const char *Expected;
};
// gtest finds this by the argument's type, so it has to stay in the same namespace as FixedCase.
void PrintTo(const FixedCase &Case, std::ostream *Out) { *Out << Case.Name; }

class FormatFixed : public testing::TestWithParam<FixedCase> {};

// What counts is the double as stored, not the decimal as written. 15.625 is exact, a true tie,
// and goes up to 15.63, where rounding ties to even would give 15.62. 2.675 is stored slightly
// below the tie and gives 2.67.
TEST_P(FormatFixed, TwoDecimalsHalfAwayFromZeroOnTheStoredValue)
{
    const FixedCase &Case = GetParam();
    EXPECT_EQ(FormatFixed2(Case.Value, Case.Separator), Case.Expected);
}

// A result that rounds to zero loses its minus sign: -0.001 gives 0.00, while -0.005 is stored
// just beyond the tie and gives -0.01. The last expected text is split into two literals because a
// hex escape would otherwise swallow the digits 50.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatFixed,
    testing::Values(FixedCase{"TieRoundsUp15625", 15.625, ".", "15.63"},
                    FixedCase{"TieRoundsUp3125", 3.125, ".", "3.13"},
                    FixedCase{"TieRoundsUp0125", 0.125, ".", "0.13"},
                    FixedCase{"NegativeTieRoundsAway", -15.625, ".", "-15.63"},
                    FixedCase{"StoredBelowTheTie2675", 2.675, ".", "2.67"},
                    FixedCase{"StoredBelowTheTie1005", 1.005, ".", "1.00"},
                    FixedCase{"StoredAboveTheTieCarries", 999.995, ".", "1000.00"},
                    FixedCase{"OneOver41", 1000.0 / 41, ".", "24.39"},
                    FixedCase{"Whole", 25.0, ".", "25.00"},
                    FixedCase{"Zero", 0.0, ".", "0.00"},
                    FixedCase{"NegativeZero", -0.0, ".", "0.00"},
                    FixedCase{"TinyNegative", -0.001, ".", "0.00"},
                    FixedCase{"NegativeJustUnderHalfACent", -0.004999, ".", "0.00"},
                    FixedCase{"NegativeHalfACentAsStored", -0.005, ".", "-0.01"},
                    FixedCase{"MinusOne", -1.0, ".", "-1.00"},
                    FixedCase{"NoThousandsSeparator", 1234567.891, ".", "1234567.89"},
                    FixedCase{"Huge", 1e20, ".", "100000000000000000000.00"},
                    FixedCase{"Subnormal", 5e-324, ".", "0.00"},
                    FixedCase{"CommaSeparator", 1000.0 / 41, ",", "24,39"},
                    FixedCase{"CommaNegative", -1234.5, ",", "-1234,50"},
                    FixedCase{"MultiByteSeparator", 1.5, "\xd9\xab", "1\xd9\xab" "50"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// The sign is not counted in the width: -5 gives -005, where printf's %03d would give -05. The
// smallest 64-bit value is included because its magnitude does not fit the signed type, so plain
// negation would overflow.
TEST(FormatInt3, SignThenAtLeastThreeDigits)
{
    const struct {
        std::int64_t Value;
        const char *Expected;
    } Cases[] = {{40, "040"}, {-5, "-005"}, {0, "000"}, {-40, "-040"}, {999, "999"}, {1234, "1234"},
                 {-2147483548, "-2147483548"}, {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"}};
    for (const auto &Case : Cases)
        EXPECT_EQ(FormatInt3(Case.Value), Case.Expected) << Case.Value;
}

TEST(FormatInt, PlainSignedDecimal)
{
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(-72), "-72");
    EXPECT_EQ(FormatInt(1234567), "1234567");
}

TEST(OverlayText, Lines)
{
    EXPECT_EQ(MCPText({278, 233}), "MCP: 278 x 233");
    EXPECT_EQ(ChaserText(0, 0, 0), "[0] 0 x 0");
    EXPECT_EQ(ChaserText(9, -72, 5), "[9] -72 x 5");
}

struct PerfCase {
    const char *Name;
    // Both readings are unsigned 32-bit, so their difference stays right across the wrap: 5 -
    // 0xFFFFFFFA is 11.
    std::uint32_t Now;
    std::uint32_t LastTick;
    const char *Expected;
};
void PrintTo(const PerfCase &Case, std::ostream *Out) { *Out << Case.Name; }

class Performance : public testing::TestWithParam<PerfCase> {};

// The expected rate is 1000 / (40 + elapsed), with elapsed read as signed 32-bit. For 24 ms that
// is 1000 / 64 = 15.625, shown as 15.63. 0xFFFFFBF0 reads as -1040, the sum is -1000 and the rate
// -1.00. 0xFFFFFFD8 reads as -40, the sum is zero and dashes replace the quotient.
TEST_P(Performance, LineReadsTheCounterLikeTheTickDoes)
{
    const PerfCase &Case = GetParam();
    EXPECT_EQ(PerformanceText(MeasurePerformance(Case.Now, Case.LastTick, 40), 10, "."), Case.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Performance,
    testing::Values(PerfCase{"Elapsed1", 1001, 1000, "FPS : 24.39 (040 ms | 001 ms | 10 ZelgoObj)"},
                    PerfCase{"Elapsed24", 1024, 1000, "FPS : 15.63 (040 ms | 024 ms | 10 ZelgoObj)"},
                    PerfCase{"Elapsed280", 1280, 1000, "FPS : 3.13 (040 ms | 280 ms | 10 ZelgoObj)"},
                    PerfCase{"FirstPaintLongAfterBoot", 5000000, 0, "FPS : 0.00 (040 ms | 5000000 ms | 10 ZelgoObj)"},
                    PerfCase{"AcrossTheWrap", 5, 0xFFFFFFFAu, "FPS : 19.61 (040 ms | 011 ms | 10 ZelgoObj)"},
                    PerfCase{"CounterPast2To31", 0x80000064u, 0, "FPS : 0.00 (040 ms | -2147483548 ms | 10 ZelgoObj)"},
                    PerfCase{"JustBeforeTheWrap", 0xFFFFFBF0u, 0, "FPS : -1.00 (040 ms | -1040 ms | 10 ZelgoObj)"},
                    PerfCase{"ZeroSum", 0xFFFFFFD8u, 0, "FPS : --- (040 ms | -040 ms | 10 ZelgoObj)"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// LC_NUMERIC for one test, and LC_ALL out of its way; the environment's own comes back after.
class TNumericLocale {
public:
    TNumericLocale()
    {
        // Copied at once, because a later setenv may invalidate the pointer getenv returned.
        if (const char *Value = std::getenv("LC_NUMERIC"))
            Saved = Value;
        // LC_ALL takes precedence over LC_NUMERIC, so while it is set the values given to Set
        // would have no effect.
        unsetenv("LC_ALL");
    }
    ~TNumericLocale()
    {
        if (Saved)
            setenv("LC_NUMERIC", Saved->c_str(), 1);
        else
            unsetenv("LC_NUMERIC");
    }
    void Set(const char *Name) { setenv("LC_NUMERIC", Name, 1); }

private:
    // Empty when the variable was not set at all, which differs from set to an empty string; the
    // destructor then removes it.
    std::optional<std::string> Saved;
};

// One test expects different answers in turn, so the separator has to be read afresh at each call
// and not kept from the first.
TEST(DecimalSeparator, FollowsTheNumericLocaleOfTheEnvironment)
{
    // The comma locale is built for the tests into LOCPATH.
    TNumericLocale Numeric;
    Numeric.Set("C");
    EXPECT_EQ(ReadDecimalSeparator(), ".");
    Numeric.Set("no_SUCH.UTF-8");
    EXPECT_EQ(ReadDecimalSeparator(), ".") << "an unknown locale gives the point";
    // Stops here if the locale directory is not given, so that a missing test setup is not
    // mistaken for a wrong separator.
    ASSERT_NE(std::getenv("LOCPATH"), nullptr) << "the tests' comma locale";
    Numeric.Set("de_DE.UTF-8");
    EXPECT_EQ(ReadDecimalSeparator(), ",");
}

TEST(DecimalSeparator, IsDecodedFromTheCodesetOfTheLocale)
{
    // U+066B ARABIC DECIMAL SEPARATOR, two bytes in UTF-8 and four in GB18030.
    TNumericLocale Numeric;
    Numeric.Set("ps_AF.GB18030");
    // The result is UTF-8 whatever the locale's codeset: the four GB18030 bytes must come back as
    // these two.
    EXPECT_EQ(ReadDecimalSeparator(), "\xD9\xAB");
}

}  // namespace
