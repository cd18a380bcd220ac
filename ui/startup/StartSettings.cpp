/*
 * Holds the toolkit's settings, the style sheet file and the supply of free descriptors to what
 * the window can be drawn with. These are checks that change nothing and leave the wording of a
 * refusal to the caller.
 */
#include "StartSettings.h"

#include <QByteArray>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>

// Not-a-number fails both comparisons and is refused.
bool UsablePixelRatio(double Ratio) { return Ratio >= MinPixelRatio && Ratio <= MaxPixelRatio; }

bool UsableScaleFactor(const char *Value)
{
    if (Value == nullptr || *Value == '\0')
        return true;
    bool Ok = false;
    const double Factor = QByteArray(Value).toDouble(&Ok);
    // "1.5" passes, "0.5" and "9" are out of range, and "2x" does not parse.
    return Ok && UsablePixelRatio(Factor);
}

std::vector<std::string> RatioSettingsInForce()
{
    std::vector<std::string> Out;
    for (const char *Name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"}) {
        const char *Value = std::getenv(Name);
        if (Value != nullptr && *Value != '\0')
            Out.push_back(std::string(Name) + "=" + Value);
    }
    return Out;
}

bool UsableDepth(int Depth) { return Depth >= SmallestDepth; }

bool ScreenHasVisual(const std::string &Named, const std::vector<std::uint32_t> &Visuals)
{
    // Decimal, or hexadecimal after 0x.
    bool Ok = false;
    // Base 0 goes by the prefix, so "0x21" and "33" name the same visual. A failed reading gives
    // 0, which Ok keeps from matching.
    const std::uint32_t Id = QByteArray::fromStdString(Named).toUInt(&Ok, 0);
    for (const std::uint32_t Visual : Visuals)
        if (Ok && Visual == Id)
            return true;
    return false;
}

std::optional<TStyleSheetFault> StyleSheetFault(const std::string &Path)
{
    using TKind = TStyleSheetFault::TKind;
    // stat looks at the file without opening it, so a pipe cannot hold up the check.
    struct stat Status {};
    if (::stat(Path.c_str(), &Status) != 0)
        return TStyleSheetFault{TKind::Unreadable, errno};
    if (S_ISDIR(Status.st_mode))
        return TStyleSheetFault{TKind::Folder};
    if (!S_ISREG(Status.st_mode))
        return TStyleSheetFault{TKind::NotAFile};
    if (Status.st_size > MaxStyleSheetBytes)
        return TStyleSheetFault{TKind::TooLarge, 0, Status.st_size};
    return std::nullopt;
}

std::optional<rlim_t> FilesShort(rlim_t Needed, rlim_t CountedUpTo)
{
    rlimit Limit{};
    if (getrlimit(RLIMIT_NOFILE, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY || Limit.rlim_cur > CountedUpTo)
        return std::nullopt;
    rlim_t Open = 0;
    // F_GETFD fails on a number that is not open. Counting stops at the limit, so Open cannot
    // exceed it and the unsigned subtraction below cannot wrap: with a limit of 64 and 60 open, 4
    // are free, short of a Needed of 6.
    for (rlim_t Fd = 0; Fd < Limit.rlim_cur; ++Fd)
        Open += fcntl(static_cast<int>(Fd), F_GETFD) != -1 ? 1 : 0;
    if (Limit.rlim_cur - Open >= Needed)
        return std::nullopt;
    return Limit.rlim_cur;
}
