// Dead-stone marks: groups and enclosed regions flip together; clearly wrong marks are caught.
#include "games/go/go_marking.h"

#include "games/go/go_estimate.h"
#include "go_test_support.h"

#include <gtest/gtest.h>

using namespace kavo::go;
using kavo::go::testing::cells;
using kavo::go::testing::sorted;

namespace {

// White pair on 0 and 1, a white stone on 12 in the same black-enclosed area; black wall around.
const GoCells kBoard = cells({"OO.X.", "...X.", "..OX.", "XXXX.", "....."});

TEST(GoMarking, ToggleFlipsTheWholeGroup)
{
    const std::vector<int> marked = goToggleDead(kBoard, 5, {}, 1);
    EXPECT_EQ(sorted(marked), (std::vector<int>{0, 1}));
    EXPECT_TRUE(goToggleDead(kBoard, 5, marked, 0).empty());
    // A partly marked group becomes wholly marked.
    EXPECT_EQ(sorted(goToggleDead(kBoard, 5, {0}, 1)), (std::vector<int>{0, 1}));
    EXPECT_EQ(goToggleDead(kBoard, 5, {3}, 2), std::vector<int>{3});
}

TEST(GoMarking, RegionStonesReachThroughEmptyPoints)
{
    EXPECT_EQ(goRegionStones(kBoard, 5, 12), (std::vector<int>{12, 1, 0}));
    EXPECT_TRUE(goRegionStones(kBoard, 5, 2).empty());
    const std::vector<int> all = goMarkDead({}, goRegionStones(kBoard, 5, 0));
    EXPECT_EQ(sorted(all), (std::vector<int>{0, 1, 12}));
    EXPECT_TRUE(goMarkDead(all, {12, 0, 1}).empty());
    EXPECT_EQ(goMarkDead({7}, {}), std::vector<int>{7});
}

TEST(GoMarking, ClearlyWrongMarksTakeOffLivingComputerStonesOrKeepDeadUserStones)
{
    // The computer plays White; the estimate holds the white pair strongly and the white stone on 12 weakly.
    GoEstimate estimate;
    estimate.ownership.assign(25, 0.0f);
    estimate.ownership[0] = estimate.ownership[1] = -0.8f;
    estimate.ownership[12] = -0.3f;
    estimate.ownership[3] = -0.6f;
    struct Case {
        std::vector<int> marks;
        std::vector<int> proposed;
        bool wrong;
    };
    const Case cases[] = {
        {{}, {}, false},
        {{0, 1}, {}, true},   // a living computer pair taken off
        {{12}, {}, false},    // the estimate does not decide the single stone
        {{}, {0, 1}, false},  // keeping computer stones the computer gave up goes against the user
        {{}, {3}, true},      // a dead black (user) stone kept alive
        {{3}, {}, false},     // more of the user's stones marked dead
    };
    for (const Case& c : cases)
        EXPECT_EQ(goClearlyWrongMarks(&estimate, kBoard, c.marks, c.proposed, kGoWhite), c.wrong)
            << c.marks.size() << " marks, " << c.proposed.size() << " proposed";
    EXPECT_TRUE(goClearlyWrongMarks(nullptr, kBoard, {}, {}, kGoWhite));
    EXPECT_TRUE(goClearlyWrongMarks(&estimate, GoCells(81, 0), {}, {}, kGoWhite));
}

} // namespace
