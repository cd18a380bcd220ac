/*
 * Times the painting of one frame in several ways over the same images. The program's own form is
 * fed a recorded sequence of scenes, with and without overlays and at several pixel ratios. Beside
 * it run floors to compare with: the same picture in bare QPainter calls, a white fill through
 * QPainter, and a plain memset of as many bytes. The scene's clock is replaced by a variable that
 * the loop sets before each paint.
 */
#include "Appearance.h"
#include "FrameStates.h"
#include "Layout.h"
#include "Main.h"
#include "TickCount.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QtMath>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

constexpr int FrameCount = 250;
constexpr QSize FrameSize = DesignClientSize;

// The scene takes its clock as a function without arguments, so the loop hands over the time
// through this variable.
std::uint32_t BenchNow = 0;
std::uint32_t BenchTicks() { return BenchNow; }

const std::vector<TFrameState> &Frames()
{
    // Recorded at the first call and kept, so later benchmarks replay the same scenes without
    // recording again.
    static const std::vector<TFrameState> Recorded = RecordFrames(FrameCount);
    return Recorded;
}

// The frame at a device pixel ratio, as a screen scaled by it would take it.
QImage FrameImage(qreal Ratio)
{
    // Rounded up so that a fractional size keeps its last row and column: a side of 333 at ratio
    // 1.5 is 499.5, hence 500 pixels.
    QImage Image(QSize(qCeil(FrameSize.width() * Ratio), qCeil(FrameSize.height() * Ratio)), QImage::Format_RGB32);
    // QPainter now scales by the ratio, so the painting code keeps the same logical coordinates at
    // every ratio.
    Image.setDevicePixelRatio(Ratio);
    return Image;
}

void PaintOurs(benchmark::State &State, bool Overlays, qreal Ratio = 1)
{
    const TFonts Fonts = TFonts::FromInstalled();
    TFAnim Form(Fonts);
    // The loop sets the scene itself; the form's own ticks must not move it.
    Form.Timer1->stop();
    Form.ShowZelgoInfos->setChecked(Overlays);
    Form.ShowMCPInfos->setChecked(Overlays);
    Form.ShowGTCInfos->setChecked(Overlays);
    TScene &Scene = Form.Scene();
    Scene.TickCount = &BenchTicks;
    QImage Image = FrameImage(Ratio);
    const QFont Font = Fonts.PaintBox();
    std::size_t I = 0;
    for (auto _ : State) {
        const TFrameState &F = Frames()[I++ % Frames().size()];
        Scene.Chasers = F.Chain;
        Scene.MCP = F.Target;
        Scene.LastTick = F.LastTick;
        // One past the frame's last tick, so the elapsed time is 1 whichever frame is replayed.
        BenchNow = F.LastTick + 1;
        QPainter Canvas(&Image);
        Canvas.setFont(Font);
        Form.PBFramePaint(Canvas);
    }
}

void BM_Frame_Ours(benchmark::State &State) { PaintOurs(State, true); }
BENCHMARK(BM_Frame_Ours);

void BM_Frame_OursNoOverlays(benchmark::State &State) { PaintOurs(State, false); }
BENCHMARK(BM_Frame_OursNoOverlays);

void BM_Frame_Ours_Ratio1_5(benchmark::State &State) { PaintOurs(State, true, 1.5); }
BENCHMARK(BM_Frame_Ours_Ratio1_5);

void BM_Frame_Ours_Ratio2(benchmark::State &State) { PaintOurs(State, true, 2); }
BENCHMARK(BM_Frame_Ours_Ratio2);

// Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
QColor Bgr(std::int32_t C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

// The same frame as the least Qt program would paint it: straight QPainter calls, the texts
// formatted and laid out anew every time.
void PaintPlainQt(benchmark::State &State, qreal Ratio)
{
    QImage Image = FrameImage(Ratio);
    QFont Font(QStringLiteral("DejaVu Sans Condensed"));
    Font.setPixelSize(11);
    Font.setBold(true);
    Font.setStyleStrategy(QFont::NoAntialias);
    std::size_t I = 0;
    for (auto _ : State) {
        const TFrameState &F = Frames()[I++ % Frames().size()];
        QPainter P(&Image);
        P.setFont(Font);
        P.fillRect(QRect(QPoint(0, 0), FrameSize), Qt::white);
        for (int K = 1; K < 10; ++K) {
            P.setPen(Bgr(F.Chain[K].Color));
            P.drawLine(F.Chain[K - 1].X, F.Chain[K - 1].Y, F.Chain[K].X, F.Chain[K].Y);
        }
        // Last to first, so that disc 0 ends on top; the radii are 12 for discs 0 to 5, then 10,
        // 8, 6 and 4.
        for (int K = 9; K >= 0; --K) {
            const int R = std::min(2 * (11 - K), 12);
            P.setPen(Bgr(F.Chain[K].Color));
            P.setBrush(Bgr(F.Chain[K].Color));
            // The one-pixel pen adds a pixel to each side length: radius 12 passes 23 and covers
            // 24.
            P.drawEllipse(F.Chain[K].X - R, F.Chain[K].Y - R, 2 * R - 1, 2 * R - 1);
        }
        P.setPen(Qt::red);
        P.setBrush(Qt::red);
        P.drawRect(F.Target.X - 2, F.Target.Y - 2, 3, 3);
        P.setPen(Qt::blue);
        const QString Mcp = QStringLiteral("MCP: %1 x %2").arg(F.Target.X).arg(F.Target.Y);
        // drawText wants the baseline, so the ascent is added to a top edge; subtracting the
        // text's width aligns it on the right.
        P.drawText(FrameSize.width() - P.fontMetrics().horizontalAdvance(Mcp) - MCPRightGap,
                   FrameSize.height() - MCPFromBottom + P.fontMetrics().ascent(), Mcp);
        for (int K = 0; K < 10; ++K) {
            // Green once the disc is exactly on the target, black until then.
            P.setPen(F.Chain[K].X == F.Target.X && F.Chain[K].Y == F.Target.Y ? QColor(0, 128, 0) : Qt::black);
            P.drawText(ChaserLinesLeft, FrameSize.height() - ChaserLinesFromBottom + ChaserLineStep * K + P.fontMetrics().ascent(),
                       QStringLiteral("[%1] %2 x %3").arg(K).arg(F.Target.X - F.Chain[K].X).arg(F.Target.Y - F.Chain[K].Y));
        }
        P.setPen(Qt::gray);
        // Constant figures still cost the formatting: this reads "FPS : 24.39 (040 ms | 001 ms |
        // 10 ZelgoObj)".
        P.drawText(PerformanceAt.x(), PerformanceAt.y() + P.fontMetrics().ascent(),
                   QString::asprintf("FPS : %.2f (%.3d ms | %.3d ms | %d ZelgoObj)", 1000.0 / 41, 40, 1, 10));
    }
}

void BM_Floor_PlainQt(benchmark::State &State) { PaintPlainQt(State, 1); }
BENCHMARK(BM_Floor_PlainQt);

void BM_Floor_PlainQt_Ratio1_5(benchmark::State &State) { PaintPlainQt(State, 1.5); }
BENCHMARK(BM_Floor_PlainQt_Ratio1_5);

void BM_Floor_PlainQt_Ratio2(benchmark::State &State) { PaintPlainQt(State, 2); }
BENCHMARK(BM_Floor_PlainQt_Ratio2);

void BM_Floor_WhiteFill(benchmark::State &State)
{
    QImage Image(FrameSize, QImage::Format_RGB32);
    for (auto _ : State) {
        QPainter P(&Image);
        P.fillRect(Image.rect(), Qt::white);
    }
}
BENCHMARK(BM_Floor_WhiteFill);

void BM_Floor_Memset(benchmark::State &State)
{
    // Four bytes a pixel, as in Format_RGB32.
    std::vector<unsigned char> Frame(static_cast<std::size_t>(FrameSize.width() * FrameSize.height() * 4));
    for (auto _ : State) {
        std::memset(Frame.data(), 0xFF, Frame.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Floor_Memset);

}  // namespace
