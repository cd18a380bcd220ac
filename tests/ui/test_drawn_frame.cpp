// The frame as drawn, from what the X server holds: the frame window where the window manager
// reparents, the window's own border where it does not, the published extents where they fit.
#include "WmReadings.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TCase {
    const char *Name;
    QRect Own;
    std::optional<QRect> Ancestor;
    std::optional<QMargins> Told;
    bool Promised;
    QRect Expected;
};

// Named in the test's own name; this keeps gtest from listing the case's bytes beside it.
void PrintTo(const TCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class DrawnFrame : public testing::TestWithParam<TCase> {};

TEST_P(DrawnFrame, IsWhatTheWindowManagerDrew)
{
    const TCase &C = GetParam();
    EXPECT_EQ(::DrawnFrame(C.Own, C.Ancestor, C.Told, C.Promised), C.Expected);
}

// A 556 x 467 client at (362, 297).
const QRect Client(362, 297, 556, 467);

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawnFrame,
    testing::Values(
        // sawfish, ctwm, lwm: a frame window and no extents.
        TCase{"FrameWindowWithoutExtents", Client, QRect(358, 276, 564, 491), std::nullopt, false,
              QRect(358, 276, 564, 491)},
        // evilwm: no reparenting, the window's own 1-pixel border.
        TCase{"OwnBorderWithoutReparenting", Client.adjusted(-1, -1, 1, 1), std::nullopt, std::nullopt, false,
              Client.adjusted(-1, -1, 1, 1)},
        // mutter: the frame window holds invisible borders round what the extents tell.
        TCase{"ExtentsInsideAFrameWindowWithInvisibleBorders", Client, QRect(352, 250, 576, 524), QMargins(0, 37, 0, 0),
              true, QRect(362, 260, 556, 504)},
        // The frame window read after the window manager had moved it on: the extents still hold.
        TCase{"ExtentsInsideAFrameWindowReadElsewhere", Client, QRect(372, 268, 576, 524), QMargins(0, 37, 0, 0), true,
              QRect(362, 260, 556, 504)},
        // Extents left from before the window was framed, reaching past the frame window.
        TCase{"ExtentsThatDoNotFitTheFrameWindow", Client, QRect(358, 276, 564, 491), QMargins(10, 40, 10, 10), true,
              QRect(358, 276, 564, 491)},
        // Promised and not told yet: the frame window may still be built.
        TCase{"ExtentsPromisedAndNotYetTold", Client, QRect(352, 250, 576, 524), std::nullopt, true, Client},
        // No window manager: the window is its own frame.
        TCase{"NoWindowManager", Client, std::nullopt, std::nullopt, false, Client}),
    [](const testing::TestParamInfo<TCase> &Info) { return std::string(Info.param.Name); });

}  // namespace
