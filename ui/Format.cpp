#include "Format.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <system_error>

std::string FormatInt(std::int64_t Value) { return std::to_string(Value); }

std::string FormatInt3(std::int64_t Value)
{
    const bool Negative = Value < 0;
    // Through unsigned so that the most negative value has a magnitude too.
    const std::uint64_t Magnitude = Negative ? 0 - static_cast<std::uint64_t>(Value) : static_cast<std::uint64_t>(Value);
    std::string Digits = std::to_string(Magnitude);
    if (Digits.size() < 3)
        Digits.insert(0, 3 - Digits.size(), '0');
    return Negative ? "-" + Digits : Digits;
}

std::string FormatFixed2(double Value, std::string_view DecimalSeparator)
{
    if (std::isnan(Value))
        return "NAN";
    if (std::isinf(Value))
        return Value < 0 ? "-INF" : "INF";

    // A double's fraction has at most as many decimal digits as its lowest bit has binary
    // places, so printing that many digits gives the exact value to round by hand.
    int Precision = 3;
    if (Value != 0) {
        const int LowestBit = std::ilogb(Value) - 52;
        if (-LowestBit > Precision)
            Precision = std::min(-LowestBit, 1074);
    }
    char Buffer[1500];
    const auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof Buffer, std::fabs(Value),
                                            std::chars_format::fixed, Precision);
    if (Error != std::errc{})
        return "NAN";
    const std::string_view Exact(Buffer, static_cast<std::size_t>(End - Buffer));
    const std::size_t Point = Exact.find('.');

    // Keep two decimals; the rest is at least half a unit exactly when its first digit is >= 5.
    std::string Digits(Exact.substr(0, Point));
    Digits.append(Exact.substr(Point + 1, 2));
    if (Exact[Point + 3] >= '5') {
        std::size_t I = Digits.size();
        while (I > 0 && Digits[I - 1] == '9')
            Digits[--I] = '0';
        if (I == 0)
            Digits.insert(0, 1, '1');
        else
            ++Digits[I - 1];
    }

    const bool AllZero = Digits.find_first_not_of('0') == std::string::npos;
    std::string Out;
    if (Value < 0 && !AllZero)
        Out += '-';
    Out.append(Digits, 0, Digits.size() - 2);
    Out.append(DecimalSeparator);
    Out.append(Digits, Digits.size() - 2, 2);
    return Out;
}

namespace {

// Text in a locale's codeset, in UTF-8; empty when it cannot be converted.
std::string ToUtf8(const std::string &Text, const char *Codeset)
{
    if (Codeset == nullptr || *Codeset == '\0' || std::strcmp(Codeset, "UTF-8") == 0)
        return Text;
    iconv_t Converter = iconv_open("UTF-8", Codeset);
    if (Converter == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string In = Text;
    std::string Out(4 * In.size() + 4, '\0');
    char *From = In.data();
    char *To = Out.data();
    std::size_t FromLeft = In.size();
    std::size_t ToLeft = Out.size();
    const bool Whole = iconv(Converter, &From, &FromLeft, &To, &ToLeft) != static_cast<std::size_t>(-1);
    iconv_close(Converter);
    if (!Whole)
        return {};
    Out.resize(Out.size() - ToLeft);
    return Out;
}

}  // namespace

std::string ReadDecimalSeparator()
{
    // A locale object of our own: the process-wide C locale stays as it is.
    locale_t Numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (Numeric == static_cast<locale_t>(nullptr))
        return ".";
    // The text is in the numeric locale's own codeset, which need not be the terminal's or UTF-8.
    const std::string Separator =
        ToUtf8(nl_langinfo_l(RADIXCHAR, Numeric), nl_langinfo_l(_NL_NUMERIC_CODESET, Numeric));
    freelocale(Numeric);
    return Separator.empty() ? "." : Separator;
}
