/*
 * Opens an X connection on a helper thread while standard error is redirected into a pipe, and
 * gives up waiting after a set time. The caller's thread waits on the shared attempt, puts
 * standard error back, then drains the pipe for the text written meanwhile. PrintableReason turns
 * such raw text into one line that can be shown.
 */
#include "QuietXConnect.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Shared with the thread that connects, which a server that never answers keeps for ever.
struct TAttempt {
    // Guards Finished and Connection, which the helper thread writes and the waiting one reads.
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    xcb_connection_t *Connection = nullptr;
};

std::string Drained(int Fd)
{
    std::string Out;
    char Buffer[512];
    for (ssize_t Got; (Got = read(Fd, Buffer, sizeof Buffer)) > 0;)
        Out.append(Buffer, static_cast<std::size_t>(Got));
    return Out;
}

}  // namespace

TXAnswer ConnectQuietly(const std::string &Display, int Seconds)
{
    int Caught[2];
    if (pipe2(Caught, O_CLOEXEC | O_NONBLOCK) != 0)
        return {true, xcb_connect(Display.empty() ? nullptr : Display.c_str(), nullptr), {}};
    const int Saved = dup(STDERR_FILENO);
    dup2(Caught[1], STDERR_FILENO);
    const auto Attempt = std::make_shared<TAttempt>();
    // Taken before the thread starts. wait_for releases it while waiting, which lets the thread
    // store its result.
    std::unique_lock Lock(Attempt->Lock);
    try {
        // Both captures are copies: the detached thread may outlive this call, and must not refer
        // to its locals.
        std::thread([Attempt, Display] {
            xcb_connection_t *Connection = xcb_connect(Display.empty() ? nullptr : Display.c_str(), nullptr);
            const std::lock_guard Lock(Attempt->Lock);
            Attempt->Connection = Connection;
            Attempt->Finished = true;
            Attempt->Done.notify_all();
        }).detach();
    } catch (...) {
        dup2(Saved, STDERR_FILENO);
        close(Saved), close(Caught[0]), close(Caught[1]);
        throw;
    }
    const bool Answered =
        Attempt->Done.wait_for(Lock, std::chrono::seconds(Seconds), [&Attempt] { return Attempt->Finished; });
    dup2(Saved, STDERR_FILENO);
    close(Saved), close(Caught[1]);
    // The read end does not block, so draining stops once the pipe is empty.
    TXAnswer Answer{Answered, Answered ? Attempt->Connection : nullptr, Drained(Caught[0])};
    close(Caught[0]);
    // xcb_connect returns an object even when it fails, so the error has to be asked for, and the
    // failed object still has to be released with xcb_disconnect.
    if (Answer.Connection != nullptr && xcb_connection_has_error(Answer.Connection) != 0) {
        xcb_disconnect(Answer.Connection);
        Answer.Connection = nullptr;
    }
    return Answer;
}

// A run of control bytes becomes one space, none is put at the start, and spaces at the end are
// dropped: "No", two NULs, a newline and "entry" give "No entry". Bytes from 0x80 up are kept, so
// UTF-8 text survives.
std::string PrintableReason(const std::string &Raw)
{
    std::string Out;
    for (const char C : Raw) {
        const auto Byte = static_cast<unsigned char>(C);
        if (Byte >= 0x20 && Byte != 0x7f)
            Out.push_back(C);
        else if (!Out.empty() && Out.back() != ' ')
            Out.push_back(' ');
    }
    while (!Out.empty() && Out.back() == ' ')
        Out.pop_back();
    return Out;
}
