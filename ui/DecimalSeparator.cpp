#include "DecimalSeparator.h"

#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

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
    // At most four bytes of UTF-8 for each byte of the text, and never an empty buffer.
    std::string Out(4 * In.size() + 4, '\0');
    char *From = In.data();
    char *To = Out.data();
    std::size_t FromLeft = In.size();
    std::size_t ToLeft = Out.size();
    const bool Converted = iconv(Converter, &From, &FromLeft, &To, &ToLeft) != static_cast<std::size_t>(-1);
    iconv_close(Converter);
    if (!Converted)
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
