#include "ProcessCorner.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

std::optional<TCornerPlace> CornerOfThisProcess()
{
    // The toolkit takes -geometry off the arguments it hands on, and counts a place from the
    // right or bottom to the client area's edge: the process's own command line still has it.
    // Read with the system's calls: a stream would take the program's locale, which a test
    // may have changed to one the C library keeps copies of.
    std::string All;
    if (const int File = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC); File >= 0) {
        char Chunk[4096];
        for (ssize_t Got; (Got = ::read(File, Chunk, sizeof Chunk)) > 0;)
            All.append(Chunk, static_cast<std::size_t>(Got));
        ::close(File);
    }
    std::vector<std::string> Arguments;
    for (std::size_t From = 0; From < All.size();) {
        const std::size_t End = std::min(All.find('\0', From), All.size());
        Arguments.push_back(All.substr(From, End - From));
        From = End + 1;
    }
    return CornerPlaceIn(Arguments);
}
