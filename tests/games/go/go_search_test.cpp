// The Monte Carlo tree: expansion, priors, budgets, passes and the ownership run.
#include "games/go/go_search.h"

#include "games/go/go_ai.h"
#include "games/go/go_patterns.h"
#include "games/go/go_position.h"
#include "go_test_support.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace kavo::go;
using kavo::games::GoPlayoutRng;
using kavo::games::SearchStopper;
using kavo::go::testing::cells;
using kavo::go::testing::steppingClock;

namespace {

// A budget in milliseconds, over eleven days, so that the playout limit ends a run.
constexpr std::int64_t kForever = 1'000'000'000;

// Adds up the simulations that went through the root's children. It equals playoutsDone() when
// each simulation starts with a move, and stays 0 when the game is already over.
int visitSum(const GoSearch& search)
{
    int total = 0;
    for (const GoSearch::Child& child : search.rootChildren()) total += child.visits;
    return total;
}

TEST(GoSearch, AnEmptyBoardExpandsTheRootIntoEveryPoint)
{
    GoSearch search(GoPosition(9), GoPlayoutRng(1));
    // A step of 0 keeps the clock still, so the run ends on its count and the result does not
    // depend on the machine's speed.
    search.run(220, kForever, SearchStopper(std::nullopt, steppingClock(0)));
    EXPECT_EQ(search.playoutsDone(), 220);
    // One child per point and none for the pass: passing is not offered while other moves are
    // worth trying.
    EXPECT_EQ(search.rootChildren().size(), 81u);
    EXPECT_EQ(visitSum(search), 220);
    EXPECT_EQ(search.ownershipSamples(), 220);
}

TEST(GoSearch, OnlyOwnEyesLeftGivesASinglePassChild)
{
    // The two empty points, 0 and 8, are Black's own eyes, and filling them is not considered a
    // move, which leaves the pass.
    const GoPosition position = GoPosition::setup(3, cells({".XX", "XXX", "XX."}), -1, kGoBlack, 6.5);
    GoSearch search(position, GoPlayoutRng(1));
    search.run(40, kForever, SearchStopper(std::nullopt, steppingClock(0)));
    const auto children = search.rootChildren();
    ASSERT_EQ(children.size(), 1u);
    // Cell 0 means the pass here, not the eye at point 0; points are turned into cells with
    // cellOf().
    EXPECT_EQ(children[0].cell, 0);
    EXPECT_EQ(children[0].visits, 40);
}

TEST(GoSearch, ALevelEndOnAWholeNumberKomiIsHalfAWinForEachSide)
{
    // Black's pass ends every simulation with White passing too: Black's area is all nine points.
    const struct {
        double komi;
        double blackShare;
    } cases[] = {{8, 1.0}, {9, 0.5}, {10, 0.0}};
    // Nine points of area against a komi of 8, 9 or 10 end at +1, 0 and -1. At 9 each simulation
    // adds half a win, so w is 5 + 20 = 25 after 40.
    for (const auto& c : cases) {
        const GoPosition position = GoPosition::setup(3, cells({".XX", "XXX", "XX."}), -1, kGoBlack, c.komi);
        GoSearch search(position, GoPlayoutRng(1));
        search.run(40, kForever, SearchStopper(std::nullopt, steppingClock(0)));
        const auto children = search.rootChildren();
        ASSERT_EQ(children.size(), 1u);
        // The prior's five wins of ten visits stay on top of the simulations' share.
        EXPECT_DOUBLE_EQ(children[0].w - 5, 40 * c.blackShare) << "komi " << c.komi;
        EXPECT_DOUBLE_EQ(children[0].n - 10, 40) << "komi " << c.komi;
    }
}

TEST(GoSearch, AfterTwoPassesRunPlaysNothingButTheOwnershipRunDoes)
{
    // 40 is the centre (4 * 9 + 4) and -1 is a pass; two in a row end the game.
    const GoPosition position = GoPosition::fromMoves(9, {40, -1, -1});
    GoSearch search(position, GoPlayoutRng(3));
    search.run(50, kForever, SearchStopper(std::nullopt, steppingClock(0)));
    EXPECT_EQ(search.playoutsDone(), 50);
    EXPECT_EQ(visitSum(search), 0);
    // Every simulation scored the board as it stands: the stone and its four neighbours are Black's.
    const std::vector<float> counted = search.ownershipMap();
    EXPECT_EQ(counted[40], 1.0f);
    // goScore() gives a region to the one colour it touches, but this count goes no further than
    // the stone's neighbours, so the far corner stays at zero.
    EXPECT_EQ(counted[0], 0.0f);

    // A fresh search keeps the 50 samples above out of the map. The ownership run plays on despite
    // the two passes, so even the corner gets an owner; the fixed seed keeps the result
    // repeatable.
    GoSearch owner(position, GoPlayoutRng(3));
    const std::vector<float> played = owner.ownershipRun(100, steppingClock(0));
    EXPECT_EQ(owner.ownershipSamples(), 100);
    EXPECT_NE(played[0], 0.0f);
}

TEST(GoSearch, ZeroPlayoutsSimulateNothing)
{
    GoSearch search(GoPosition(9), GoPlayoutRng(1));
    search.run(0, kForever, SearchStopper(std::nullopt, steppingClock(0)));
    EXPECT_EQ(search.playoutsDone(), 0);
    EXPECT_EQ(search.ownershipSamples(), 0);
    // With no samples the map must be all zeros, not the outcome of a division by zero.
    EXPECT_EQ(search.ownershipMap(), std::vector<float>(81, 0.0f));
}

TEST(GoSearch, TheClockIsReadEveryThirtyTwoSimulations)
{
    struct Case {
        std::int64_t budgetMs;
        int maxPlayouts;
        int done;
    };
    // The clock advances 10 ms per reading, one reading at construction: 10, 20, 30 ms at 0, 32, 64.
    const Case cases[] = {{0, 500, 0}, {25, 500, 64}, {kForever, 40, 40}};
    // With 25 ms the checks at 0 and 32 read 10 and 20 and go on; the one at 64 reads 30 and
    // stops. A budget of 0 stops before the first simulation, and a limit of 40 takes effect
    // between two readings.
    for (const Case& c : cases) {
        GoSearch search(GoPosition(9), GoPlayoutRng(1));
        search.run(c.maxPlayouts, c.budgetMs, SearchStopper(std::nullopt, steppingClock(10)));
        EXPECT_EQ(search.playoutsDone(), c.done) << c.budgetMs;
    }
}

TEST(GoSearch, TheOwnershipRunStopsAfterSixtyFourOnceTimeIsUp)
{
    // Each reading jumps 3000 ms, past the 1500 allowed, yet 64 samples are still taken so that
    // the map has something to rest on.
    GoSearch late(GoPosition(9), GoPlayoutRng(1));
    (void)late.ownershipRun(1500, steppingClock(3000));
    EXPECT_EQ(late.ownershipSamples(), 64);

    GoSearch early(GoPosition(9), GoPlayoutRng(1));
    (void)early.ownershipRun(1500, steppingClock(0));
    EXPECT_EQ(early.ownershipSamples(), 1500);
}

TEST(GoSearch, PriorsRewardCapturesAndPunishSelfAtari)
{
    // The white stone on E5 (40) is in atari; its liberty (5, 4) captures, next to pattern 1 (XOX above).
    const GoPosition capture =
        GoPosition::setup(9, cells({".........", ".........", ".........", "....X....", "...XOX...", ".........",
                                    ".........", ".........", "........."}),
                          -1, kGoBlack, 6.5);
    GoSearch search(capture, GoPlayoutRng(1));
    // Point 49 is row 5, column 4. The pair is visits, then wins: the neutral 10 and 5 grow by 25
    // visits, all counted as won.
    EXPECT_EQ(search.rootPrior(search.rootBoard().cellOf(49)), (std::pair<double, double>{35, 30}));

    // Black on the corner next to a lone white stone keeps one liberty: 10 visits more, no wins.
    const GoPosition lone = GoPosition::setup(5, cells({".O...", ".....", ".....", ".....", "....."}), -1, kGoBlack, 6.5);
    GoSearch single(lone, GoPlayoutRng(1));
    // The corner must match no pattern, or a pattern's bonus would mix with the penalty checked
    // next.
    ASSERT_EQ(goPattern3Table()[static_cast<std::size_t>(single.rootBoard().patternCode(single.rootBoard().cellOf(0)))], 0);
    // Ten more visits without a win lower the expected rate from 5/10 to 5/20.
    EXPECT_EQ(single.rootPrior(single.rootBoard().cellOf(0)), (std::pair<double, double>{20, 5}));
}

TEST(GoSearch, SelectionBlendsRealAndRaveResultsAndAddsTheVisitBonusOnlyWhereALevelWantsIt)
{
    // n and w include the prior's ten visits and five wins, while visits counts simulations alone:
    // 11, 6 and 1 is a child tried once and won.
    struct Stats {
        double n;
        double w;
        double raveN;
        double raveW;
        int visits;
    };
    const GoAiLevel& six = GoAiLevel::of(6);
    const GoAiLevel& five = GoAiLevel::of(5);
    // Child 0 has won 60 % of 1,000 simulations; child 1 is set per case; the rest stand at their neutral prior.
    const Stats strong{1010, 606, 0, 0, 1000};
    const struct {
        const char* what;
        const GoAiLevel& level;
        Stats second;
        int chosen;
    } cases[] = {
        {"without a bonus a barely tried child with a lower rate waits", six, {11, 6, 0, 0, 1}, 0},
        {"a better rate wins however few its visits", six, {12, 8, 0, 0, 2}, 1},
        {"good RAVE results lift a fresh child", six, {10, 5, 100, 90, 0}, 1},
        {"RAVE fades once real results pile up", six, {10010, 5005, 100, 90, 10000}, 0},
        {"with the bonus an untried child comes first", five, {11, 6, 0, 0, 1}, 2},
    };
    // By real results alone child 0 stands at 606/1010 = 0.6. The second child has 6/11 = 0.55,
    // then 8/12 = 0.67, then 0.5 with RAVE at 0.9, then 0.5 over 10010 visits, where that same
    // RAVE no longer helps. In the last case the bonus goes to child 2, the first with no visits.
    for (const auto& c : cases) {
        GoSearch search(GoPosition(9), GoPlayoutRng(1));
        search.setSelection(c.level.exploration, c.level.raveEquivalence);
        // Nothing is simulated, so the statistics compared are those the probe writes.
        search.run(0, kForever, SearchStopper(std::nullopt, steppingClock(0)));
        const int first = GoSearchProbe::firstChild(search, 0);
        for (int child = first; child < first + 81; ++child) GoSearchProbe::setNode(search, child, 10, 5, 0, 0, 0);
        // Node 0 is the root. Its visits are set to cover the largest case, 1000 + 10000, since a
        // visit bonus depends on the parent's count too.
        GoSearchProbe::setNode(search, 0, 0, 0, 0, 0, 11001);
        GoSearchProbe::setNode(search, first, strong.n, strong.w, strong.raveN, strong.raveW, strong.visits);
        const Stats& s = c.second;
        GoSearchProbe::setNode(search, first + 1, s.n, s.w, s.raveN, s.raveW, s.visits);
        EXPECT_EQ(GoSearchProbe::select(search, 0) - first, c.chosen) << c.what;
    }
}

TEST(GoSearch, GrowingTheTreeKeepsItsStatistics)
{
    GoSearch search(GoPosition(19), GoPlayoutRng(5));
    search.run(1500, kForever, SearchStopper(std::nullopt, steppingClock(0)));
    // A smaller tree would not show that growing keeps the numbers, so the test stops here if the
    // run stays below this size.
    ASSERT_GT(search.nodesUsed(), 16384);
    EXPECT_GE(search.nodeCapacity(), search.nodesUsed());
    // Statistics lost while the nodes move to larger storage would make this sum fall short.
    EXPECT_EQ(visitSum(search), 1500);
}

} // namespace
