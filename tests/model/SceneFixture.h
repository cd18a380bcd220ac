#pragma once

#include "Random.h"
#include "Scene.h"
#include "TickCount.h"

#include <gtest/gtest.h>

#include <cstdint>

// A fresh zero scene, a tick counter the test sets, and a fixed seed.
class SceneTest : public testing::Test {
protected:
    static inline std::uint32_t FakeNow = 0;
    static std::uint32_t FakeTicks() { return FakeNow; }

    void SetUp() override
    {
        ResetScene();
        FakeNow = 0;
        Previous = SetTickSource(&FakeTicks);
        RandSeed(12345);
    }
    void TearDown() override
    {
        SetTickSource(Previous);
        ResetScene();
    }

    static TCursorQuery CursorAt(TPoint P)
    {
        return [P]() -> std::optional<TPoint> { return P; };
    }
    static TCursorQuery NoCursor()
    {
        return []() -> std::optional<TPoint> { return std::nullopt; };
    }

    TTickSource Previous = nullptr;
};
