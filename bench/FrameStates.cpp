#include "FrameStates.h"

#include "Random.h"

std::vector<TFrameState> RecordFrames(int Count)
{
    RandSeed(2026);
    SetUpScene(556, 467);
    std::vector<TFrameState> Frames;
    Frames.reserve(static_cast<std::size_t>(Count));
    const TCursorQuery NoCursor = [] { return std::optional<TPoint>(); };
    for (int I = 0; I < Count; ++I) {
        TickScene(false, NoCursor, TRect{0, 0, 556, 467}, 556, 467);
        Frames.push_back(TFrameState{Chasers, MCP, LastTick});
    }
    return Frames;
}
