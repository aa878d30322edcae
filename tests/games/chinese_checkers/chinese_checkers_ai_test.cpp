// The Chinese checkers computer: levels, shortcuts without draws, budgets and repeatable seeds.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "games/chinese_checkers/chinese_checkers_ai.h"
#include "games/chinese_checkers/chinese_checkers_game.h"

#include <memory>

namespace kavo::chinese_checkers {
namespace {

// A clock that stays at 0 makes the elapsed time zero at each reading, so no time budget can run
// out and a result depends only on the position, the level and the seed.
games::NowMs frozenClock()
{
    return [] { return std::int64_t{0}; };
}

// Every reading advances the clock by `step` milliseconds.
games::NowMs steppingClock(std::int64_t step)
{
    // The counter sits behind a shared_ptr so that copies of the returned callable keep advancing
    // one common clock. The sum is made before the return: with a step of 200 the readings are
    // 200, 400, 600, and the first one is not 0.
    auto ticks = std::make_shared<std::int64_t>(0);
    return [ticks, step] { return *ticks += step; };
}

// Returning by value matters here, because the game is a temporary that is gone once the function
// returns.
std::vector<std::vector<int>> openingPieces(int players) { return CcGame(players, std::vector<bool>(static_cast<std::size_t>(players), true), 0).pieces(); }

// The bottom camp spans 225 to 276 in rows of four, three, two and one. These are nine of its ten
// holes; 225 is the one left open.
const std::vector<int> kAiBottomButOne{226, 227, 228, 242, 243, 244, 259, 260, 276};

TEST(CcAiTest, LevelsAreClamped)
{
    // Comparing addresses shows that an out-of-range level yields the very same entry as the
    // nearest valid one, not merely an equal copy.
    EXPECT_EQ(&CcAiLevel::of(0), &CcAiLevel::of(1));
    EXPECT_EQ(&CcAiLevel::of(9), &CcAiLevel::of(4));
    EXPECT_EQ(CcAiLevel::of(4).depth, 5);
    EXPECT_EQ(CcAiLevel::of(4).timeMs, 1100);
    EXPECT_EQ(CcAiLevel::of(3).maxNodes, 40000);
    EXPECT_TRUE(CcAiLevel::of(3).paranoid);
    EXPECT_FALSE(CcAiLevel::of(2).paranoid);
}

TEST(CcAiTest, ASingleMoveIsPlayedAtOnce)
{
    // Seat 0's only marble sits on the tip 12; seat 1 blocks 28 and the hop over it.
    const std::vector<std::vector<int>> pieces{{12}, {28, 44}};
    // Cells lie 17 to a row, so the two holes below 12 are 28 and 29. A hop over 28 would land on
    // 44, which is taken, and 29 is empty and cannot be hopped. Only 12 to 29 remains, and a node
    // count of 0 shows that no search ran.
    for (int level = 1; level <= 4; ++level) {
        for (std::int64_t seed : {1, 2, 3}) {
            const CcAiChoice choice = ccAiChoose(level, {}, pieces, 2, 0, seed, frozenClock());
            EXPECT_EQ(choice.pick, (std::pair{12, 29})) << level;
            EXPECT_EQ(choice.nodes, 0);
        }
    }
}

TEST(CcAiTest, TheFinishingMoveComesFirst)
{
    std::vector<int> nearlyHome = kAiBottomButOne;
    // From 208 the step down is 208 + 17 = 225, the open hole, so this one move fills the camp.
    nearlyHome.push_back(208);
    const std::vector<std::vector<int>> pieces{nearlyHome, {12, 28, 29}};
    for (int level = 1; level <= 4; ++level) {
        // Twenty seeds give any random choice at the lower levels many chances to stray from the
        // winning move.
        for (std::int64_t seed = 0; seed < 20; ++seed) {
            const CcAiChoice choice = ccAiChoose(level, {}, pieces, 2, 0, seed, frozenClock());
            EXPECT_EQ(choice.pick, (std::pair{208, 225})) << level << " " << seed;
            EXPECT_EQ(choice.nodes, 0);
        }
    }
}

TEST(CcAiTest, SeatsOutOfTheRaceGetNothing)
{
    const std::vector<std::vector<int>> pieces = openingPieces(3);
    // Seat 1 is named in the second argument, so it gets no move although its marbles are still on
    // the board.
    EXPECT_EQ(ccAiPick(3, {1}, pieces, 3, 1, 1, frozenClock()), std::nullopt);
    std::vector<std::vector<int>> retired = pieces;
    // Clearing the list keeps three entries, so the input still matches the seat count and the
    // empty seat is what yields nullopt.
    retired[2].clear();
    EXPECT_EQ(ccAiPick(3, {}, retired, 3, 2, 1, frozenClock()), std::nullopt);
}

TEST(CcAiTest, BadInputIsAnArgumentError)
{
    const std::vector<std::vector<int>> pieces = openingPieces(2);
    // In turn: five seats, three seats with only two lists, seat 2 where the seats are 0 and 1,
    // cell 0, which is no hole, and one cell held by both seats.
    EXPECT_THROW((void)ccAiPick(1, {}, pieces, 5, 0, 1), ArgumentError);
    EXPECT_THROW((void)ccAiPick(1, {}, pieces, 3, 0, 1), ArgumentError);
    EXPECT_THROW((void)ccAiPick(1, {}, pieces, 2, 2, 1), ArgumentError);
    EXPECT_THROW((void)ccAiPick(1, {}, {{0}, {12}}, 2, 0, 1), ArgumentError);
    EXPECT_THROW((void)ccAiPick(1, {}, {{12}, {12}}, 2, 0, 1), ArgumentError);
}

TEST(CcAiTest, EqualSeedsGiveEqualMovesAtLevelsOneToThree)
{
    for (int players : {2, 3, 4, 6}) {
        const std::vector<std::vector<int>> pieces = openingPieces(players);
        for (int level = 1; level <= 3; ++level) {
            for (std::int64_t seed : {5, 77}) {
                const auto first = ccAiPick(level, {}, pieces, players, players - 1, seed, frozenClock());
                // An ASSERT stops the test here, since the lines below dereference the optional.
                ASSERT_TRUE(first.has_value());
                EXPECT_EQ(first, ccAiPick(level, {}, pieces, players, players - 1, seed, frozenClock()))
                    << players << " seats, level " << level;
                // Built with the same arguments as openingPieces, so its legal moves belong to the
                // position the computer was given.
                const CcGame game = CcGame(players, std::vector<bool>(static_cast<std::size_t>(players), true), 0);
                const std::vector<CcMove> legal = game.movesOf(players - 1);
                EXPECT_NE(std::find(legal.begin(), legal.end(), CcMove{first->first, first->second, {}}), legal.end());
            }
        }
    }
}

TEST(CcAiTest, TheStrongestLevelStopsAtTheFirstClockCheckPastItsBudget)
{
    // The clock is read every 64 nodes. At 200 ms a reading, three seats (660 ms) pass their budget at the
    // 4th reading, two seats (the whole 1100 ms) at the 6th.
    const CcAiChoice three = ccAiChoose(4, {}, openingPieces(3), 3, 0, 1, steppingClock(200));
    // Three checks make 600 ms, still within 660; the fourth makes 800. With two seats the fifth
    // makes 1000, within 1100, and the sixth 1200. A search cut short must still return a move.
    EXPECT_EQ(three.nodes, 4 * 64);
    EXPECT_TRUE(three.pick.has_value());
    const CcAiChoice two = ccAiChoose(4, {}, openingPieces(2), 2, 0, 1, steppingClock(200));
    EXPECT_EQ(two.nodes, 6 * 64);
    EXPECT_TRUE(two.pick.has_value());
    // Without the clock the same searches run to their full depth.
    EXPECT_GT(ccAiChoose(4, {}, openingPieces(2), 2, 0, 1, frozenClock()).nodes, 6 * 64);
}

TEST(CcAiTest, TheNodeBudgetBoundsLevelThree)
{
    const CcAiChoice choice = ccAiChoose(3, {}, openingPieces(6), 6, 0, 1, frozenClock());
    // The limit is 40000 nodes, and a count of 40001 still passes.
    EXPECT_LE(choice.nodes, CcAiLevel::of(3).maxNodes + 1);
    EXPECT_GT(choice.nodes, 0);
    EXPECT_TRUE(choice.pick.has_value());
}

TEST(CcAiTest, SearchingLevelsMoveForward)
{
    // From the opening every level but the blundering first one plays a move that gains ground.
    const CcGeo& geo = CcGeo::instance();
    for (int level = 2; level <= 4; ++level) {
        const auto pick = ccAiPick(level, {}, openingPieces(2), 2, 0, 3, frozenClock());
        ASSERT_TRUE(pick.has_value());
        // Seat 0 starts at the top and heads for camp 3, so a smaller distance to that camp's tip
        // is progress. The comparison is strict: a sideways move that keeps the distance fails.
        EXPECT_LT(geo.toApex[3][static_cast<std::size_t>(pick->second)], geo.toApex[3][static_cast<std::size_t>(pick->first)]) << level;
    }
}

} // namespace
} // namespace kavo::chinese_checkers
