// Size, place and smallest size of the main window for known work areas and scales.
#include "runner/common/window_placement.h"

#include <gtest/gtest.h>

#include <limits>

using kavo::runner::mainWindowMinimum;
using kavo::runner::mainWindowPlacement;
using kavo::runner::WindowPlacement;
using kavo::runner::WindowSize;
using kavo::runner::WorkArea;

TEST(WindowPlacement, KnownWorkAreas)
{
    const struct {
        const char* name;
        WorkArea area;
        double scale;
        WindowPlacement expected;
    } cases[] = {
        {"full HD at 96 DPI", {0, 0, 1920, 1040}, 1.0, {360, 120, 1200, 800, {380, 600}}},
        {"small laptop at 96 DPI", {0, 0, 1366, 728}, 1.0, {83, 24, 1200, 680, {380, 600}}},
        // Centring alone would put the top at -73 and the minimum of 600 would run 147 past the bottom;
        // the window keeps the margin for its frame instead.
        {"short area at 144 DPI", {0, 0, 1280, 680}, 1.5, {24, 24, 805, 405, {380, 405}}},
        // 500 logical pixels high: the window and its frame fit in them instead of 1200 device pixels.
        {"1600 x 1000 at 200 %", {0, 0, 1600, 1000}, 2.0, {24, 24, 752, 452, {380, 452}}},
        {"1600 x 1000 less a task bar at 200 %", {0, 0, 1600, 920}, 2.0, {24, 24, 752, 412, {380, 412}}},
        {"1366 x 768 at 150 %", {0, 0, 1366, 768}, 1.5, {24, 24, 862, 464, {380, 464}}},
        {"1366 x 768 less a task bar at 150 %", {0, 0, 1366, 720}, 1.5, {24, 24, 862, 432, {380, 432}}},
        {"narrow area is the widest the window gets", {0, 0, 300, 2000}, 1.0, {0, 600, 300, 800, {300, 600}}},
        {"work area beside a task bar", {100, 40, 2020, 1080}, 1.0, {460, 160, 1200, 800, {380, 600}}},
        {"offset area at 200 %", {200, 0, 4040, 2160}, 2.0, {460, 140, 1200, 800, {380, 600}}},
        {"offset short area at 150 %", {0, 60, 1366, 768}, 1.5, {24, 64, 862, 424, {380, 424}}},
        {"nonsense scale counts as 100 %", {0, 0, 1920, 1040}, 0.0, {360, 120, 1200, 800, {380, 600}}},
        {"not-a-number scale counts as 100 %", {0, 0, 1920, 1040}, std::numeric_limits<double>::quiet_NaN(),
         {360, 120, 1200, 800, {380, 600}}},
        {"empty work area", {0, 0, 0, 0}, 1.0, {0, 0, 1, 1, {1, 1}}},
    };
    for (const auto& entry : cases) {
        const WindowPlacement placement = mainWindowPlacement(entry.area, entry.scale);
        EXPECT_EQ(placement.x, entry.expected.x) << entry.name;
        EXPECT_EQ(placement.y, entry.expected.y) << entry.name;
        EXPECT_EQ(placement.width, entry.expected.width) << entry.name;
        EXPECT_EQ(placement.height, entry.expected.height) << entry.name;
        EXPECT_EQ(placement.minimum.width, entry.expected.minimum.width) << entry.name;
        EXPECT_EQ(placement.minimum.height, entry.expected.minimum.height) << entry.name;
        const WindowSize minimum = mainWindowMinimum(entry.area, entry.scale);
        EXPECT_EQ(minimum.width, entry.expected.minimum.width) << entry.name;
        EXPECT_EQ(minimum.height, entry.expected.minimum.height) << entry.name;
        // Nothing of the window lies outside the work area, and its frame has room above it.
        const double scale = entry.scale > 0 ? entry.scale : 1.0;
        if (entry.area.right > entry.area.left) {
            EXPECT_LE((placement.y + placement.height) * scale, entry.area.bottom + scale) << entry.name;
            EXPECT_LE((placement.height + 48) * scale, entry.area.bottom - entry.area.top + scale) << entry.name;
            EXPECT_LE((placement.x + placement.width) * scale, entry.area.right + scale) << entry.name;
        }
    }
}
