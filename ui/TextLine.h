#pragma once

#include <QFont>
#include <QStaticText>

#include <string>

class QPainter;

// One overlay line whose layout is kept until its text changes: most lines read the same
// from one frame to the next, and laying text out is the dearest part of a frame.
class TTextLine {
public:
    void SetText(const std::string &Text, const QFont &Font);
    int Width() const { return TextWidth; }
    // (X, Y) is the top-left corner of the text.
    void Draw(QPainter &Canvas, int X, int Y) const;

private:
    std::string Current;
    QFont CurrentFont;
    QStaticText Layout;
    int TextWidth = 0;
    bool Valid = false;
};
