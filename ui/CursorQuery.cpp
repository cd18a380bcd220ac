#include "CursorQuery.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

bool CursorKnownOnlyInside()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

constexpr TPoint Outside{-1, -1};

}  // namespace

std::optional<TPoint> QueryClientCursor(const QWidget &Form)
{
    if (QGuiApplication::primaryScreen() == nullptr)
        return std::nullopt;
    if (CursorKnownOnlyInside() && !Form.underMouse())
        return Outside;
    // Each axis takes its own reading, the vertical one first.
    const int Y = QCursor::pos().y() - Form.mapToGlobal(QPoint(0, 0)).y();
    const int X = QCursor::pos().x() - Form.mapToGlobal(QPoint(0, 0)).x();
    return TPoint{X, Y};
}
