#include "Format.h"

#include <QString>

#include <clocale>
#include <langinfo.h>
#include <locale.h>

std::string FormatInt(std::int64_t Value) { return std::to_string(Value); }

std::string FormatInt3(std::int64_t Value)
{
    return QString::asprintf("%.3lld", static_cast<long long>(Value)).toStdString();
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

std::string ReadDecimalSeparator()
{
    // A locale object of our own: the process-wide C locale stays as it is.
    locale_t Numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (Numeric == static_cast<locale_t>(nullptr))
        return ".";
    std::string Separator = nl_langinfo_l(RADIXCHAR, Numeric);
    freelocale(Numeric);
    return Separator.empty() ? "." : Separator;
}
