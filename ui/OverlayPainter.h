#pragma once

#include "Scene.h"
#include "TextFace.h"
#include "TextLine.h"

#include <QSize>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

class QPainter;

// What the overlays read on one paint.
struct TOverlayInput {
    bool ShowZelgoInfos = true;
    bool ShowMCPInfos = true;
    bool ShowGTCInfos = true;
    QSize Size;
    TPoint Target;
    const std::array<TChaser, ChaserCount> *Chain = nullptr;
    std::uint32_t Now = 0;
    std::uint32_t LastTick = 0;
    std::uint32_t Interval = 0;
    std::string_view DecimalSeparator = ".";
};

// The three text overlays, drawn in the canvas's font over the scene. Holds only the glyphs
// and lines it reuses from paint to paint.
class TOverlayPainter {
public:
    void Draw(QPainter &Canvas, const TOverlayInput &In);

private:
    TTextFace &FaceFor(const QPainter &Canvas);
    void DrawMCPInfos(QPainter &Canvas, const TOverlayInput &In);
    void DrawZelgoInfos(QPainter &Canvas, const TOverlayInput &In);
    void DrawGTCInfos(QPainter &Canvas, const TOverlayInput &In);

    std::unique_ptr<TTextFace> Face;
    TTextLine MCPLine;
    std::array<TTextLine, ChaserCount> ChaserLines;
    TTextLine PerformanceLine;
};
