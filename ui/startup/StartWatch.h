#pragma once

#include <xcb/xcb.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Watches the start from beside it: a display that never answers, an X link that breaks while
// the toolkit sets up its screens, a crash that comes of that. Made before the application
// object and kept until the program ends.
class TStartWatch {
public:
    TStartWatch() = default;
    TStartWatch(const TStartWatch &) = delete;
    TStartWatch &operator=(const TStartWatch &) = delete;
    ~TStartWatch();

    // Calls Silent, from a thread of its own, when the platform has not come up nor the
    // display answered within AnswerSeconds: one that accepts the connection and never answers
    // would otherwise keep it waiting for ever, without a word. Once it has answered, a slow
    // one (a long link) takes the time it needs. Throws std::system_error when no thread starts.
    void WatchForSilence(std::function<void()> Silent);

    // Takes a connection of its own to the X display the toolkit connects to, made before it
    // and let in, as word that the display answered, and holds it
    // while the watch lives: so that a server that resets when its last client leaves does not
    // reset under the toolkit's connection, and a link that breaks is known for what it is, a
    // connection closed by another client (xkill) from a server gone. Throws std::system_error
    // when no thread starts.
    void HoldXLink(xcb_connection_t *Connection);
    bool HoldsXLink() const;

    void PlatformCameUp();
    bool PlatformIsUp() const;

    // Whether the server has closed the connection held, or it no longer takes a request: the
    // link to it broke (a lost forwarding, a server that ended), and the toolkit's complaint is
    // only what went wrong next.
    bool XLinkLost() const;

    // The toolkit reads replies of a server that went away mid-start without looking and
    // crashes setting up its screens: that is the lost link, said with Printed, not a core.
    // Handler is the signal handler that calls Crashed().
    void CatchCrashes(const std::string &Printed, void (*Handler)(int));
    // Async-signal-safe: ends the process with NoDisplayStatus after Printed when the link is
    // lost; hands any other crash on to the handler that was there before.
    void Crashed() const;
    void StopCatchingCrashes();

private:
    // Sets one of the flags and wakes the threads that wait on it.
    void Raise(bool &Flag);

    mutable std::mutex Lock;  // guards the flags and Probe
    std::condition_variable Wake;
    bool Up = false;
    bool Ending = false;
    bool Answered = false;              // the display has answered a connection: slow is not silent
    xcb_connection_t *Probe = nullptr;  // that connection, while it is open
    std::thread Silence, XLink;

    // For the crash handler, which may take no lock: the descriptor of the connection that
    // answered while it is open, and the line to print when it has been closed.
    std::atomic<int> ProbeFd{-1};
    char LostLine[512] = {};  // a line of the catalogue's, with room to spare
    std::size_t LostLineSize = 0;
    struct sigaction CrashedBefore {};
};

// Whether the peer of the connection to the Unix socket at Path has closed it, told within a
// failed start's wait for such news.
bool SocketPeerClosed(const std::string &Path);
