#include "TextLine.h"

#include <QFontMetrics>
#include <QPainter>

void TTextLine::SetText(const std::string &Text, const QFont &Font)
{
    if (Valid && Text == Current && Font == CurrentFont)
        return;
    Current = Text;
    CurrentFont = Font;
    const QString Q = QString::fromStdString(Text);
    Layout.setTextFormat(Qt::PlainText);
    Layout.setText(Q);
    Layout.prepare(QTransform(), Font);
    TextWidth = QFontMetrics(Font).horizontalAdvance(Q);
    Valid = true;
}

void TTextLine::Draw(QPainter &Canvas, int X, int Y) const { Canvas.drawStaticText(QPoint(X, Y), Layout); }
