#pragma once

#include <QSize>

class QWidget;

// The window's size held to what all screens together show, and no further: that bounds the
// backing store and every image drawn at device resolution.
class TSizeBound {
public:
    explicit TSizeBound(QWidget &Window) : Window(Window) {}

    // Sets the bound from the screens as they are now; false where there are none.
    bool Apply();
    // After a resize. Normal: whether the window is in the normal state, where the size is its
    // own (maximised and full screen, it is the window manager's).
    void Resized(bool Normal);
    // Whether a resize to the bound is on its way: the size the window has now is not one to
    // lay out.
    bool Holding() const { return Held; }

private:
    QSize DeviceBound(const QSize &Logical) const;

    QWidget &Window;
    bool Held = false;
};
