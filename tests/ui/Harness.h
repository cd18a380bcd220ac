#pragma once

#include "ErrorReporter.h"
#include "Main.h"
#include "PaintBox.h"
#include "Scene.h"
#include "TestFonts.h"
#include "TickCount.h"

#include <QAction>
#include <QImage>
#include <QTimer>

#include <cstdint>

// What the tests read of a window's error reporter: the open report and how many were opened
// and dropped.
struct TErrorReporterSeam {
    TErrorReporter &Reporter;
    QMessageBox *OpenReport() const { return Reporter.Box; }
    int Opened() const { return Reporter.Opened; }
    int Dropped() const { return Reporter.Dropped; }
};

// A tick counter the test sets, read by the windows it is handed to.
struct FakeClock {
    static inline std::uint32_t Now = 0;
    static std::uint32_t Read() { return Now; }
    static void Drive(TFAnim &Form) { Form.Scene().TickCount = &Read; }
};

// The paint box's frame as the screen would get it, through the real paint handler.
inline QImage RenderFrame(TFAnim &Form)
{
    QImage Frame(Form.PBFrame->size(), QImage::Format_RGB32);
    Frame.fill(Qt::black);
    Form.PBFrame->render(&Frame);
    return Frame;
}

inline QRgb Rgb(int R, int G, int B) { return qRgb(R, G, B) & 0xFFFFFF; }
inline QRgb At(const QImage &Frame, int X, int Y) { return Frame.pixel(X, Y) & 0xFFFFFF; }
inline QRgb Plain(QRgb C) { return C & 0xFFFFFF; }

inline void ShowOverlays(TFAnim &Form, bool Zelgo, bool Mcp, bool Gtc)
{
    Form.ShowZelgoInfos->setChecked(Zelgo);
    Form.ShowMCPInfos->setChecked(Mcp);
    Form.ShowGTCInfos->setChecked(Gtc);
}

// The bounding box of the pixels of one colour inside Area; null when there are none.
inline QRect BoundsOf(const QImage &Frame, QRgb Colour, const QRect &Area)
{
    QRect Box;
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X)
            if (At(Frame, X, Y) == Plain(Colour))
                Box |= QRect(X, Y, 1, 1);
    return Box;
}
