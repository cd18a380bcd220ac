#include "StartWatch.h"

#include "RefusalLines.h"
#include "StartSettings.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long a failed start waits for word that the link broke: it may break under both
// connections at once and the toolkit's be told first.
constexpr int LinkNewsMilliseconds = 500;

// The descriptors the toolkit's connections can be among: past the standard three, and below
// the limit of open files most systems start a program with.
constexpr int FirstOpenedFd = 3;
constexpr int UsualFileLimit = 1024;

// Async-signal-safe: poll and recv only.
bool PeerClosed(int Fd, int WaitMilliseconds)
{
    pollfd Link{Fd, POLLIN, 0};
    if (Fd < 0 || poll(&Link, 1, WaitMilliseconds) <= 0)
        return false;
    char Byte = 0;
    return (Link.revents & (POLLHUP | POLLERR)) != 0 || recv(Fd, &Byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

}  // namespace

TStartWatch::~TStartWatch()
{
    Raise(Ending);
    PlatformCameUp();
    if (Silence.joinable())
        Silence.join();
    if (XLink.joinable())
        XLink.join();
}

void TStartWatch::WatchForSilence(std::function<void()> Silent)
{
    Silence = std::thread([this, Silent = std::move(Silent)] {
        std::unique_lock Guard(Lock);
        if (!Wake.wait_for(Guard, std::chrono::seconds(AnswerSeconds), [this] { return Up || Answered; })) {
            Guard.unlock();
            Silent();
        }
    });
}

void TStartWatch::HoldXLink(xcb_connection_t *Connection)
{
    {
        const std::lock_guard Guard(Lock);
        Answered = true;
        Probe = Connection;
        ProbeFd = Connection != nullptr ? xcb_get_file_descriptor(Connection) : -1;
    }
    Wake.notify_all();
    if (Connection == nullptr)
        return;
    XLink = std::thread([this, Connection] {
        std::unique_lock Guard(Lock);
        Wake.wait(Guard, [this] { return Ending; });
        Probe = nullptr;
        ProbeFd = -1;
        Guard.unlock();
        xcb_disconnect(Connection);
    });
}

void TStartWatch::PlatformCameUp() { Raise(Up); }

bool TStartWatch::PlatformIsUp() const
{
    const std::lock_guard Guard(Lock);
    return Up;
}

bool TStartWatch::HoldsXLink() const
{
    const std::lock_guard Guard(Lock);
    return Probe != nullptr;
}

void TStartWatch::Raise(bool &Flag)
{
    {
        const std::lock_guard Guard(Lock);
        Flag = true;
    }
    Wake.notify_all();
}

bool TStartWatch::XLinkLost() const
{
    const std::lock_guard Guard(Lock);
    if (Probe == nullptr)
        return false;
    // A link that stopped taking requests, and is not closed, tells it only to a write.
    xcb_no_operation(Probe);
    xcb_flush(Probe);
    return xcb_connection_has_error(Probe) != 0 || PeerClosed(xcb_get_file_descriptor(Probe), LinkNewsMilliseconds);
}

void TStartWatch::CatchCrashes(const std::string &Printed, void (*Handler)(int))
{
    LostLineSize = std::min(Printed.size(), sizeof LostLine);
    std::memcpy(LostLine, Printed.data(), LostLineSize);
    struct sigaction Action {};
    Action.sa_handler = Handler;
    sigemptyset(&Action.sa_mask);
    sigaction(SIGSEGV, &Action, &CrashedBefore);
}

void TStartWatch::Crashed() const
{
    if (PeerClosed(ProbeFd.load(), LinkNewsMilliseconds)) {
        (void)!write(STDERR_FILENO, LostLine, LostLineSize);
        _exit(NoDisplayStatus);
    }
    sigaction(SIGSEGV, &CrashedBefore, nullptr);
}

void TStartWatch::StopCatchingCrashes()
{
    if (LostLineSize != 0)
        sigaction(SIGSEGV, &CrashedBefore, nullptr);
    LostLineSize = 0;
}

bool SocketPeerClosed(const std::string &Path)
{
    for (int Fd = FirstOpenedFd; Fd < UsualFileLimit; ++Fd) {
        sockaddr_un Peer{};
        socklen_t Size = sizeof Peer;
        if (getpeername(Fd, reinterpret_cast<sockaddr *>(&Peer), &Size) == 0 && Peer.sun_family == AF_UNIX &&
            Path == Peer.sun_path)
            return PeerClosed(Fd, LinkNewsMilliseconds);
    }
    return false;
}
