#pragma once

#include "Scene.h"

#include <array>
#include <cstdint>
#include <vector>

// Ten seconds of the animation in red-dot mode, recorded once, so that every frame benchmark
// paints the same sequence of scenes.
struct TFrameState {
    std::array<TChaser, ChaserCount> Chain;
    TPoint Target;
    std::uint32_t LastTick;
};

std::vector<TFrameState> RecordFrames(int Count);
