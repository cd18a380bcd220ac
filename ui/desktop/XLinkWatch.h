#pragma once

#include <QTimer>
#include <QtGlobal>

#include <functional>
#include <string>

class QString;

// Once the window is up, the toolkit says its X connection broke and ends the process right
// after, asking whether the server died though another client may have closed the connection
// (xkill). Reads the toolkit's messages for that word (SaysBroke tells it), passes every other
// one on, and calls Broke first. A link that stops taking the window's requests (a forwarder
// hung half-way) is told by nothing but a failed write, which the toolkit never looks at while
// no event comes: its connection is looked at every second too. One at a time, while it lives.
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
    QTimer Look;

    // The toolkit's message handler is a plain function: it finds the watch through this.
    static TXLinkWatch *Running;
};
