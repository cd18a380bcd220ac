/*
 * Merges the signals of the application and its screens into Changed, watching screens present at
 * construction and those added later. The application object must already exist.
 */
#include "ScreenWatch.h"

#include <QGuiApplication>
#include <QScreen>

TScreenWatch::TScreenWatch()
{
    for (const QScreen *Screen : QGuiApplication::screens())
        Watch(Screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](const QScreen *Screen) {
        Watch(Screen);
        emit Changed();
    });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &TScreenWatch::Changed);
}

void TScreenWatch::Watch(const QScreen *Screen)
{
    // Qt drops these connections when the screen is destroyed.
    connect(Screen, &QScreen::geometryChanged, this, &TScreenWatch::Changed);
    connect(Screen, &QScreen::logicalDotsPerInchChanged, this, &TScreenWatch::Changed);
    connect(Screen, &QScreen::physicalDotsPerInchChanged, this, &TScreenWatch::Changed);
}
