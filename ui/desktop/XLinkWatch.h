#pragma once

#include <QtGlobal>

#include <functional>
#include <string>

class QString;

// Once the window is up, the toolkit says its X connection broke and ends the process right
// after, asking whether the server died though another client may have closed the connection
// (xkill). Reads the toolkit's messages for that word (SaysBroke tells it), passes every other
// one on, and calls Broke first. One at a time, while it lives.
class TXLinkWatch {
public:
    TXLinkWatch(std::function<bool(const std::string &)> SaysBroke, std::function<void()> Broke);
    TXLinkWatch(const TXLinkWatch &) = delete;
    TXLinkWatch &operator=(const TXLinkWatch &) = delete;
    ~TXLinkWatch();

private:
    static void Read(QtMsgType Type, const QMessageLogContext &Context, const QString &Text);

    std::function<bool(const std::string &)> SaysBroke;
    std::function<void()> Broke;
    QtMessageHandler Passed = nullptr;

    // The toolkit's message handler is a plain function: it finds the watch through this.
    static TXLinkWatch *Running;
};
