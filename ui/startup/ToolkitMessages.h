#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QString;

// What the toolkit's own messages tell of its start, read from their texts.

// One platform the toolkit tried and gave up on, as it logged it.
struct TAttempt {
    enum class TOutcome {
        Missing,       // no plugin of that name
        NoXDisplay,    // the X plugin could not connect to its display
        NoCompositor,  // the Wayland plugin found no compositor
        Failed,        // anything else
    };
    std::string Platform;
    TOutcome Outcome = TOutcome::Failed;
    std::optional<std::string> LastSaid;  // what it said last before giving up
};

// The account of a start that ended in the toolkit's fatal error.
struct TFailedStart {
    std::vector<TAttempt> Attempts;  // in order
    std::string Available;           // "minimal, offscreen, xcb", or empty when not told
    std::string Fatal;               // the first line of the fatal error
};

// From the messages logged on the way, in order, and the fatal error's text.
TFailedStart ReadFailedStart(const std::vector<std::string> &Logged, const std::string &Fatal);

// How many platforms the toolkit has tried and given up on so far.
std::size_t FailedAttempts(const std::vector<std::string> &Logged);

// The first line of Text without its leading blank lines.
std::string FirstLine(const std::string &Text);

// The first line of the latest message, or nothing when there is none.
std::optional<std::string> LastSaid(const std::vector<std::string> &Logged);

// Whether the toolkit said, making the window, that its platform cannot show a plain one
// (the Vulkan display platform shows only Vulkan surfaces).
bool ShowsNoPlainWindow(const std::vector<std::string> &Logged);

// Whether Message is the Wayland plugin's word that its connection broke, after which it ends
// the process without a return.
bool SaysWaylandConnectionBroke(const std::string &Message);

// Whether the toolkit may abort as soon as the handler returns, as it does for warnings when
// asked to with QT_FATAL_WARNINGS.
bool MayBeFatal(QtMsgType Type);

// The toolkit's Wayland platform says so when the compositor offers none of the shells it can
// put a window in, and runs on without one: read message by message, from any thread.
class TShellWatch {
public:
    // The shells tried ("xdg-shell, wl-shell", or empty when not told) once none could be
    // had; nothing while a shell may still come.
    std::optional<std::string> NoShell(const char *Category, const QString &Text);

private:
    std::atomic<bool> FailureSeen = false;
};
