/*
 * Seeds a scene, ticks it Count times with no cursor to follow, and copies chain, target and last
 * tick after each tick; the state before the first tick is not recorded.
 */
#include "FrameStates.h"

#include "Layout.h"
std::vector<TFrameState> RecordFrames(int Count)
{
    TScene Scene;
    Scene.Random.RandSeed(2026);
    Scene.SetUpScene(DesignClientSize.width(), DesignClientSize.height());
    std::vector<TFrameState> Frames;
    Frames.reserve(static_cast<std::size_t>(Count));
    const TCursorQuery NoCursor = [] { return std::optional<TPoint>(); };
    for (int I = 0; I < Count; ++I) {
        Scene.TickScene(false, NoCursor, TRect{0, 0, DesignClientSize.width(), DesignClientSize.height()});
        Frames.push_back(TFrameState{Scene.Chasers, Scene.MCP, Scene.LastTick});
    }
    return Frames;
}
