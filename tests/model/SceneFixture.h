#pragma once

#include "Scene.h"
#include "TickCount.h"

#include <gtest/gtest.h>

#include <cstdint>

// A fresh zero scene of its own, a tick counter the test sets, and a fixed seed. The scene's
// state goes by its own names, so the cases read as the rules do.
class SceneTest : public testing::Test {
protected:
    static inline std::uint32_t FakeNow = 0;
    static std::uint32_t FakeTicks() { return FakeNow; }

    void SetUp() override
    {
        FakeNow = 0;
        Scene.TickCount = &FakeTicks;
        Scene.Random.RandSeed(12345);
    }

    static TCursorQuery CursorAt(TPoint P)
    {
        return [P]() -> std::optional<TPoint> { return P; };
    }
    static TCursorQuery NoCursor()
    {
        return []() -> std::optional<TPoint> { return std::nullopt; };
    }

    TScene Scene;
    TPoint &MCP = Scene.MCP;
    std::array<TChaser, ChaserCount> &Chasers = Scene.Chasers;
    std::uint32_t &LastTick = Scene.LastTick;
    TRandom &Random = Scene.Random;
};
