#include "PaintBox.h"

#include <QPaintEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget *Parent) : QWidget(Parent)
{
    // Every paint covers the whole surface, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent *Event)
{
    Region = Event->region();
    QPainter Canvas(this);
    Canvas.setFont(font());
    emit Paint(Canvas);
}
