#pragma once

#include "MoveLoop.h"

class QWidget;

// The frame link of the program's window on the X server, in the window's logical pixels.
class TWindowLink : public TFrameLink {
public:
    explicit TWindowLink(QWidget &Window) : Window(Window) {}

    std::optional<TReading> Read() const override;
    void SendFrameTo(const QPoint &To) override;
    bool PointerButtonHeld() const override;
    std::int64_t NowMs() const override;

private:
    QWidget &Window;
};
