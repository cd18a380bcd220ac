#pragma once

#include <QRegion>
#include <QWidget>

class QPainter;

// A plain surface that hands its painter to whoever paints it, with its font set.
class TPaintBox : public QWidget {
    Q_OBJECT

public:
    explicit TPaintBox(QWidget *Parent = nullptr);

    // The region the paint under way covers.
    const QRegion &PaintRegion() const { return Region; }

signals:
    void Paint(QPainter &Canvas);

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    QRegion Region;
};
