#pragma once

#include <QObject>

class QScreen;

// Tells when any screen comes or changes in size or resolution after the start, so that it
// can be held to what the window can be drawn at: the window could be moved onto it, and
// each image drawn at its ratio would grow as it would have at start.
class TScreenWatch final : public QObject {
    Q_OBJECT

public:
    TScreenWatch();

signals:
    void Changed();

private:
    void Watch(const QScreen *Screen);
};
