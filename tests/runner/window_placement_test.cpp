// Size and place of the main window for known work areas and scales.
#include "runner/common/window_placement.h"

#include <gtest/gtest.h>

#include <limits>

using kavo::runner::mainWindowPlacement;
using kavo::runner::WindowPlacement;
using kavo::runner::WorkArea;

TEST(WindowPlacement, KnownWorkAreas)
{
    const struct {
        const char* name;
        WorkArea area;
        double scale;
        WindowPlacement expected;
    } cases[] = {
        {"full HD at 96 DPI", {0, 0, 1920, 1040}, 1.0, {360, 120, 1200, 800}},
        {"small laptop at 96 DPI", {0, 0, 1366, 728}, 1.0, {83, 24, 1200, 680}},
        // Centring alone would put the top at -73, above the work area; it stays at the top.
        {"short area at 144 DPI", {0, 0, 1280, 680}, 1.5, {24, 0, 805, 600}},
        {"narrow area keeps the minimum width", {0, 0, 300, 2000}, 1.0, {0, 600, 380, 800}},
        {"work area beside a task bar", {100, 40, 2020, 1080}, 1.0, {460, 160, 1200, 800}},
        {"offset area at 200 %", {200, 0, 4040, 2160}, 2.0, {460, 140, 1200, 800}},
        {"nonsense scale counts as 100 %", {0, 0, 1920, 1040}, 0.0, {360, 120, 1200, 800}},
        {"not-a-number scale counts as 100 %", {0, 0, 1920, 1040}, std::numeric_limits<double>::quiet_NaN(),
         {360, 120, 1200, 800}},
    };
    for (const auto& entry : cases) {
        const WindowPlacement placement = mainWindowPlacement(entry.area, entry.scale);
        EXPECT_EQ(placement.x, entry.expected.x) << entry.name;
        EXPECT_EQ(placement.y, entry.expected.y) << entry.name;
        EXPECT_EQ(placement.width, entry.expected.width) << entry.name;
        EXPECT_EQ(placement.height, entry.expected.height) << entry.name;
    }
}
