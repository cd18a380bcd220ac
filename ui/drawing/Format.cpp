#include "Format.h"

#include <QString>

#include <charconv>
#include <iterator>

std::string FormatInt(std::int64_t Value) { return std::to_string(Value); }

std::string FormatInt3(std::int64_t Value)
{
    // The magnitude in unsigned arithmetic, which holds that of the most negative value too.
    const std::uint64_t Magnitude = Value < 0 ? 0 - static_cast<std::uint64_t>(Value) : static_cast<std::uint64_t>(Value);
    char Digits[20];
    const auto Count = static_cast<std::size_t>(std::to_chars(std::begin(Digits), std::end(Digits), Magnitude).ptr - Digits);
    std::string Out;
    if (Value < 0)
        Out += '-';
    if (Count < 3)
        Out.append(3 - Count, '0');
    Out.append(Digits, Count);
    return Out;
}

std::string FormatFixed2(double Value, std::string_view DecimalSeparator)
{
    // Qt rounds the stored binary value half away from zero, as the overlays need; C's printf
    // rounds its ties to even (15.625 -> "15.62"). Qt keeps the sign of a value that rounds to
    // zero, which the overlays drop.
    std::string Out = QString::number(Value, 'f', 2).toStdString();
    if (Out.find_first_not_of("-0.") == std::string::npos && Out.front() == '-')
        Out.erase(0, 1);
    const std::size_t Point = Out.find('.');
    if (Point != std::string::npos)
        Out.replace(Point, 1, DecimalSeparator);
    return Out;
}
