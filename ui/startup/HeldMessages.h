#pragma once

#include <QString>
#include <QtGlobal>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The toolkit's messages from its start, kept back so that a failed start prints its one line
// and nothing else, and handed on as they were given once the window is shown. Used from any
// thread.
class THeldMessages {
public:
    // Installs Handler in place of the toolkit's and holds from now on.
    void Begin(QtMessageHandler Handler);
    bool Holding() const;
    void Hold(QtMsgType Type, const QMessageLogContext &Context, const QString &Text);
    // Gives one message to the handler that was there before.
    void Pass(QtMsgType Type, const QMessageLogContext &Context, const QString &Text) const;
    // Hands the held messages on to that handler, puts it back, and holds no more.
    void PassOn();
    std::vector<std::string> Texts() const;

private:
    // A message as the toolkit gave it: a context's missing parts stay missing, so that it is
    // printed the same when it is passed on later.
    struct TMessage {
        QtMsgType Type;
        std::optional<std::string> File, Function, Category;
        int Line;
        QString Text;
    };

    QtMessageHandler Passed = nullptr;
    mutable std::mutex Lock;  // guards the rest
    bool IsHolding = false;
    std::vector<TMessage> Held;
};
