#pragma once

#include "HeldMessages.h"
#include "Refusal.h"
#include "StartChoice.h"
#include "StartWatch.h"
#include "ToolkitMessages.h"

#include <QtGlobal>

#include <atomic>

class QWidget;

// The start of the program, watched from before the application object is made until the
// window is shown. It refuses with status 2, after one line on standard error, when a setting
// would make the toolkit crash, hang or draw at a pixel ratio the window cannot be drawn at,
// and with status 1 when the platform cannot start (a plugin missing, a display that cannot be
// opened or whose server does not answer within AnswerSeconds, no screen, a depth it cannot
// draw at), instead of the toolkit's abort or a hang. Refusal's way out must not return: it
// ends the process, or a test's start with an exception. The toolkit's own messages from its
// start are kept back until the window is shown, so that a failed start prints the one line
// and nothing else; when the toolkit ends or aborts the process itself, they are printed as
// it gave them.
class TStartup {
public:
    // Right before the application object is made, with main()'s arguments. One at a time.
    TStartup(int Argc, const char *const *Argv, TRefusal &Refusal);
    TStartup(const TStartup &) = delete;
    TStartup &operator=(const TStartup &) = delete;
    ~TStartup();

    // Once the window is shown: refuses when the platform could not make it (one that shows
    // only Vulkan surfaces); passes the held messages on otherwise.
    void WindowShown(const QWidget &Window);

    // What the toolkit was asked to use, as read at the start.
    const TStartChoice &Chosen() const { return Choice; }
    // Whether the X server still runs once the toolkit's connection to it broke: the program's
    // own connection, held from the start, is still open.
    bool XServerRuns() const { return Watch.HoldsXLink() && !Watch.XLinkLost(); }

private:
    [[noreturn]] void Refuse(const TRefusalLine &Line);
    void CheckSettings();
    void KeepOffASilentBus();
    void PassUnreachableWayland();
    void StartWatching();
    void ConnectXFirst();
    void CatchXlibsLinkBreak();
    void Read(QtMsgType Type, const QMessageLogContext &Context, const QString &Text);
    void PlatformCameUp();
    void EndingUnshown();

    TRefusal &Refusal;
    TStartChoice Choice;
    THeldMessages Held;
    TShellWatch Shells;
    TStartWatch Watch;
    // Whether the program's own X connection failed without a word from the server: the
    // toolkit's, made next, may then wait for an answer that never comes.
    bool OwnXLinkFailed = false;

    // The toolkit's message handler and pre-routines, atexit and signal handlers are plain
    // functions with no word of their own: they find the start through this, set while it lives.
    // Lock-free, so that the crash handler may read it.
    static std::atomic<TStartup *> Running;
};
