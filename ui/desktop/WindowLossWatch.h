#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

// Tells when another client destroys one of the program's windows on the X display (xkill -id
// does not, xdotool and window tools can): the toolkit would go on painting into nothing, and
// the cursor query would fail on every tick. A window the toolkit destroys itself has lost its
// platform window before the server's notice of it arrives. Watches from when it is made, on
// the xcb platform only.
class TWindowLossWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    TWindowLossWatch();
    ~TWindowLossWatch() override;

    bool nativeEventFilter(const QByteArray &Type, void *Message, qintptr *Result) override;

signals:
    void Lost();
};
