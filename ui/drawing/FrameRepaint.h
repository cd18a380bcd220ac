#pragma once

#include "Damage.h"
#include "FrameContent.h"
#include "OverlayPainter.h"
#include "ScenePainter.h"

#include <QRect>
#include <QRegion>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QWidget;

// What a frame of the paint box is drawn from, read from the window and its scene.
struct TFrameInput {
    TOverlayInput Overlays;  // with the surface's size, the MCP and the chain
    bool Dot = true;
};

// What the paint box shows and how it is repainted. A tick lays out its frame, finds what it
// changes of the frame the screen shows and repaints that region at once, box by box; any
// other paint is drawn whole, and what the screen shows is then known again only after the
// next tick has repainted it whole.
class TFrameRepaint {
public:
    // The tick's repaint of Surface, whose paint handler hands its paints to Paint.
    void Tick(QWidget &Surface, const TFrameInput &In);
    // Draws a paint of the surface over Region: a tick's own from what the tick laid out,
    // any other from ReadNow, read at the moment of painting.
    void Paint(QPainter &Canvas, const QRegion &Region, const std::function<TFrameInput()> &ReadNow);

    // What the latest tick repainted: the changed region, or the whole box when what the
    // screen showed was not known.
    const QRegion &LastTickRegion() const { return TickRegion; }

private:
    // The one place a frame's pixels are drawn: the scene, then the overlays as last laid
    // out; with Within, only what meets that rectangle.
    void Draw(QPainter &Canvas, QSize Size, const std::array<TChaser, ChaserCount> &Chain, TPoint Target, bool Dot,
              const QRect &Within = QRect());

    TScenePainter Scene;
    TOverlayPainter Overlays;
    // What the screen shows of the paint box, while that is known for sure.
    std::optional<TFrameContent> OnScreen;
    TFrameContent Next;  // the storage each tick reads its frame into
    TDamage Damage;
    bool Repainting = false;  // during a tick's own repaint
    std::vector<QRect> TickBoxes;
    QRegion TickRegion;
};
