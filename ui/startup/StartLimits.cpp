/*
 * Compares the process's soft limits, and the screen number in an X display name, with what the
 * start can bear.
 */
#include "StartLimits.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <sys/un.h>

namespace {

std::optional<rlim_t> SoftLimitBelow(int Resource, rlim_t Needed)
{
    rlimit Limit{};
    // A limit that cannot be read counts as enough, as does one equal to Needed.
    if (getrlimit(Resource, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY || Limit.rlim_cur >= Needed)
        return std::nullopt;
    return Limit.rlim_cur;
}

}  // namespace

bool NamesNegativeScreen(const std::string &Display)
{
    const std::size_t Colon = Display.rfind(':');
    const std::size_t Dot = Display.find('.', Colon == std::string::npos ? 0 : Colon);
    if (Colon == std::string::npos || Dot == std::string::npos || Dot + 1 >= Display.size())
        return false;
    // Read as libxcb reads it, into an int.
    const char *Text = Display.c_str() + Dot + 1;
    char *End = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would be
    // taken for this number's.
    errno = 0;
    const long long Screen = std::strtoll(Text, &End, 10);
    return *End == '\0' && (errno == ERANGE || Screen < 0 || Screen > INT_MAX);
}

std::optional<rlim_t> StackShort() { return SoftLimitBelow(RLIMIT_STACK, StackToStart); }

std::optional<rlim_t> AddressSpaceShort() { return SoftLimitBelow(RLIMIT_AS, AddressSpaceToStart); }

std::size_t LongestSocketPath() { return sizeof(sockaddr_un::sun_path) - 1; }
