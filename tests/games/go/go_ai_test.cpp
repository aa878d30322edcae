// The go computer's move choice: levels, the book, passes, resignation, ladders, hints, seeds, estimates.
#include "games/go/go_ai.h"

#include "base/errors.h"
#include "games/go/go_position.h"
#include "games/go/go_search.h"
#include "go_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>

using namespace kavo::go;
using kavo::games::GoPlayoutRng;
using kavo::games::SearchStopper;
using kavo::go::testing::steppingClock;

namespace {

// Drives the computer's move choice from two sides. Whole requests through goAiMoveSync show when
// a pass, a book move, a search or a resignation comes back, while hand-made positions go straight
// to GoSearch, which is built from a position, run for a set number of simulations and then asked
// to decide for a level. Fixed seeds, a clock that advances by zero and a time limit as high as
// this one leave the playout count as what ends a search, so results repeat. The estimates are
// checked by adding up their ownership values.
constexpr std::int64_t kAiForever = 1'000'000'000;

// Black's 15 stones on the points whose row and column are odd; White passed every time and is to move.
std::vector<int> hopelessForWhite()
{
    std::vector<int> moves;
    for (int row = 1; row < 9 && moves.size() < 30; row += 2)
        for (int col = 1; col < 9 && moves.size() < 30; col += 2) {
            // A pass after each stone keeps the colours right, since the list alternates from
            // Black. The size test in both loops stops at 30 entries, so (7, 5) gets the last
            // stone and (7, 7) stays empty.
            moves.push_back(row * 9 + col);
            moves.push_back(kGoPass);
        }
    // Dropping the last pass leaves 29 entries, an odd count, which makes White the side to move.
    // Callers append to the list on that basis.
    moves.pop_back();
    return moves;
}

TEST(GoAiLevel, RowsAreClampedAndBudgetsShrinkWithTheBoard)
{
    // Addresses are compared, so a clamped level must give the very same row and not an equal
    // copy.
    EXPECT_EQ(&GoAiLevel::of(0), &GoAiLevel::of(1));
    EXPECT_EQ(&GoAiLevel::of(9), &GoAiLevel::of(6));
    const GoAiLevel& three = GoAiLevel::of(3);
    EXPECT_EQ(three.playouts, 3000);
    EXPECT_EQ(three.timeLimitMs, 1300);
    EXPECT_EQ(three.temperature, 0.2);
    EXPECT_EQ(three.resignBelow, 0.03);
    EXPECT_EQ(three.playoutsFor(9), 3000);
    // Level 3's 3000 playouts fall to a half on 13 lines and to three tenths on 19.
    EXPECT_EQ(three.playoutsFor(13), 1500);
    EXPECT_EQ(three.playoutsFor(19), 900);
    EXPECT_EQ(GoAiLevel::of(1).playoutsFor(19), 66);
    EXPECT_EQ(GoAiLevel::of(6).timeLimitMs, 2750);
    EXPECT_EQ(GoAiLevel::of(6).resignBelow, 0.06);
}

TEST(GoAiReply, TextForm)
{
    // The win rate is a fraction turned into a percentage with one decimal, 0.5234 to 52.3%. The
    // last initializer has no place in the text.
    EXPECT_EQ((GoAiReply{40, 0.5234, 900, 812, 0}).toString(), "GoAiReply(40, win 52.3%, 900 playouts, 812 ms)");
}

TEST(GoAi, TwoPassesAreAnsweredWithAPassAtOnce)
{
    const GoAiReply reply = goAiMoveSync(9, {40, -1, -1}, 0, std::nullopt, 6, 1, false, steppingClock(0));
    // Level 6 would otherwise search; zero playouts and an even win rate show that the answer came
    // without one.
    EXPECT_EQ(reply.move, kGoPass);
    EXPECT_EQ(reply.winRate, 0.5);
    EXPECT_EQ(reply.playouts, 0);
}

TEST(GoAi, TheNineLineBookOpensInTheCentreThreeTimesAsOften)
{
    std::map<int, int> counts;
    // With weight 3 for the centre and 1 for each of the four other points, 700 seeds should give
    // about 300 and 100. The bounds below, more than double and more than 60, leave room for
    // chance.
    for (int seed = 1; seed <= 700; ++seed) {
        GoPlayoutRng rng(static_cast<std::uint64_t>(seed));
        const auto move = goOpeningMove(GoPosition(9), rng);
        ASSERT_TRUE(move);
        ++counts[*move];
    }
    EXPECT_EQ(counts.size(), 5u);
    for (int point : {30, 32, 48, 50}) {
        EXPECT_GT(counts[40], 2 * counts[point]);
        EXPECT_GT(counts[point], 60);
    }
    // The same book serves a full request: no playouts, and a move among the five points counted
    // above.
    const GoAiReply reply = goAiMoveSync(9, {}, 0, std::nullopt, 4, 7, false, steppingClock(0));
    EXPECT_EQ(reply.playouts, 0);
    EXPECT_TRUE(counts.count(reply.move));
}

TEST(GoAi, TheBookTakesEmptyCornersOnLargerBoardsOnly)
{
    std::set<std::pair<int, int>> lines;
    for (int seed = 1; seed <= 100; ++seed) {
        GoPlayoutRng rng(static_cast<std::uint64_t>(seed));
        // The single stone on point 0 occupies the top-left corner, so three corners remain for
        // the book.
        const auto move = goOpeningMove(GoPosition::fromMoves(19, {0}), rng);
        ASSERT_TRUE(move);
        const int row = *move / 19;
        const int col = *move % 19;
        // The top-left corner holds a stone.
        EXPECT_FALSE(row < 6 && col < 6);
        // Folding by symmetry maps the corners onto one: point 300 is row 15, column 15, and
        // becomes (3, 3).
        lines.insert({std::min(row, 18 - row), std::min(col, 18 - col)});
    }
    EXPECT_EQ(lines, (std::set<std::pair<int, int>>{{3, 3}, {2, 3}, {3, 2}, {2, 2}}));

    GoPlayoutRng rng(1);
    // These four stones lie in a row from the centre, so the corners are still empty, yet the book
    // has no move. The next lines get the same answer for a position built with 2 as its second
    // argument, after a pass, and on nine lines with the centre taken.
    EXPECT_EQ(goOpeningMove(GoPosition::fromMoves(19, {180, 181, 182, 183}), rng), std::nullopt);
    EXPECT_EQ(goOpeningMove(GoPosition(19, 2), rng), std::nullopt);
    EXPECT_EQ(goOpeningMove(GoPosition::fromMoves(19, {-1}), rng), std::nullopt);
    EXPECT_EQ(goOpeningMove(GoPosition::fromMoves(9, {40}), rng), std::nullopt);
}

TEST(GoAi, AHintSearchesAndNeverResigns)
{
    // An empty board would be answered from the book in ordinary play; a hint spends level 3's
    // full 3000 playouts instead.
    const GoAiReply hint = goAiMoveSync(9, {}, 0, std::nullopt, 3, 7, true, steppingClock(0));
    EXPECT_EQ(hint.playouts, 3000);
    EXPECT_GT(hint.nodes, 81);
    const GoAiReply hopeless = goAiMoveSync(9, hopelessForWhite(), 0, std::nullopt, 3, 7, true, steppingClock(0));
    EXPECT_NE(hopeless.move, kGoResign);
    EXPECT_GE(hopeless.move, kGoPass);
}

TEST(GoAi, ResignationNeedsFifteenHundredPlayouts)
{
    // Same position, level and seed as the hopeless hint above; only the hint flag differs, and
    // now the answer is to resign.
    const GoAiReply resigned = goAiMoveSync(9, hopelessForWhite(), 0, std::nullopt, 3, 7, false, steppingClock(0));
    EXPECT_EQ(resigned.move, kGoResign);
    // 0.03 is level 3's resignBelow.
    EXPECT_LT(resigned.winRate, 0.03);
    // A clock that ends the search after 32 simulations leaves too few to resign on.
    const GoAiReply early = goAiMoveSync(9, hopelessForWhite(), 0, std::nullopt, 3, 7, false, steppingClock(650));
    EXPECT_EQ(early.playouts, 32);
    EXPECT_NE(early.move, kGoResign);
}

TEST(GoAi, AChainRunOutOfAtariIntoALadderIsChased)
{
    // White's stone on (2, 2) ran to (2, 3); the atari from (2, 4) catches it in a ladder.
    const GoPosition position = GoPosition::fromMoves(9, {12, 20, 11, 72, 19, 73, 29, 21});
    GoSearch search(position, GoPlayoutRng(2));
    search.run(200, kAiForever, SearchStopper(std::nullopt, steppingClock(0)));
    // White's two stones have two liberties, 22 and 30. Black must take 22, which drives White to
    // 30; the atari from the other side is not accepted.
    EXPECT_EQ(search.decide(position, GoAiLevel::of(4)).move, 22);
}

TEST(GoAi, APassIsAnsweredWithAPassWhenTheMoverWins)
{
    std::vector<int> moves = hopelessForWhite();
    // This pass is White's, so Black is to move with 15 stones against none, and a second pass
    // ends a won game.
    moves.push_back(kGoPass);
    const GoPosition position = GoPosition::fromMoves(9, moves);
    GoSearch search(position, GoPlayoutRng(2));
    search.run(300, kAiForever, SearchStopper(std::nullopt, steppingClock(0)));
    EXPECT_EQ(search.decide(position, GoAiLevel::of(4)).move, kGoPass);
}

TEST(GoAi, ALevelCountIsNoWinToPassOn)
{
    // Black's wall on the fourth column and White's on the sixth leave the fifth neutral between them:
    // 36 points each. Black passed; White answers with a pass only when komi puts White ahead.
    const struct {
        // White's 36 points plus komi 1 beat Black's 36, while komi 0 leaves a tie, which must not
        // count as a win.
        double komi;
        bool passes;
    } cases[] = {{1, true}, {0, false}};
    for (const auto& c : cases) {
        const char* row = "...X.O...";
        GoPosition position = GoPosition::setup(
            9, kavo::go::testing::cells({row, row, row, row, row, row, row, row, row}), -1, kGoBlack, c.komi);
        // Black is set up as the mover and then passes, so White decides with a real pass just
        // before it.
        position.pass();
        GoSearch search(position, GoPlayoutRng(2));
        search.run(300, kAiForever, SearchStopper(std::nullopt, steppingClock(0)));
        EXPECT_EQ(search.decide(position, GoAiLevel::of(4)).move == kGoPass, c.passes) << "komi " << c.komi;
    }
}

TEST(GoAi, TheEndgameTakesTheLastNeutralPointRatherThanPass)
{
    // Two living groups of twelve points each and one point between them: whoever takes it wins by
    // half a point. Every simulation plays it first, so the map calls it settled for the mover.
    for (int mover : {kGoBlack, kGoWhite}) {
        const GoPosition position = GoPosition::setup(
            5, kavo::go::testing::cells({".XXO.", "XXXOO", "XX.OO", "XXOOO", ".XOO."}), -1, mover, 0.5);
        GoSearch search(position, GoPlayoutRng(1));
        search.run(200, kAiForever, SearchStopper(std::nullopt, steppingClock(0)));
        // Point 12 is the centre. With komi 0.5, Black taking it has 13 against 12.5, but passing
        // leaves 12 against 12.5. White leads before moving, yet a pass would hand Black that
        // point.
        EXPECT_EQ(search.decide(position, GoAiLevel::of(4)).move, 12) << "mover " << mover;
    }
}

TEST(GoAi, ASettledBoardIsPassedOnlyByTheSideAhead)
{
    // Black's 45 points against White's 36 with nothing left between them; nobody has passed yet.
    const char* row = "..XXXOO..";
    for (int mover : {kGoBlack, kGoWhite}) {
        const GoPosition position = GoPosition::setup(
            9, kavo::go::testing::cells({row, row, row, row, row, row, row, row, row}), -1, mover, 0.5);
        GoSearch search(position, GoPlayoutRng(2));
        search.run(300, kAiForever, SearchStopper(std::nullopt, steppingClock(0)));
        const int move = search.decide(position, GoAiLevel::of(4)).move;
        // Komi 0.5 makes it 45 against 36.5, so Black can pass, while White, 8.5 behind, has to
        // try something. Which legal point it picks is left open.
        if (mover == kGoBlack) {
            EXPECT_EQ(move, kGoPass);
        } else {
            EXPECT_TRUE(position.isLegal(move)) << move;
        }
    }
}

TEST(GoAi, AnOpenBoundaryIsNotPassedAway)
{
    // White leads on a board that looks settled, but the first line below E2 and F2 is open: a pass
    // would let Black in at F1.
    std::vector<int> moves;
    for (const char* name : {"E5", "G3", "D3", "E7", "C5", "F6", "F5", "G5", "C7", "D8", "C8", "F2", "E2", "H7",
                             "F3", "F4", "E3", "G2", "D9", "E9", "C9", "G4", "D7", "E8", "E6", "F7", "E4"})
        moves.push_back(*goParsePoint(9, name));
    // Twenty-seven stones starting with Black leave White to move, with komi 7.
    const GoPosition position = GoPosition::fromMoves(9, moves, 0, 7.0);
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        GoSearch search(position, GoPlayoutRng(seed));
        // Set before run, because these values steer the simulations; the level given to decide
        // comes only after them.
        search.setSelection(GoAiLevel::of(6).exploration, GoAiLevel::of(6).raveEquivalence);
        search.run(3000, kAiForever, SearchStopper(std::nullopt, steppingClock(0)));
        EXPECT_NE(search.decide(position, GoAiLevel::of(6)).move, kGoPass) << "seed " << seed;
    }
}

TEST(GoAi, EqualSeedsGiveEqualMovesUnderThePlayoutBudget)
{
    const std::vector<int> moves{40, 30, 50};
    for (int level : {1, 2}) {
        const GoAiReply first = goAiMoveSync(9, moves, 0, std::nullopt, level, 99, false, steppingClock(0));
        const GoAiReply second = goAiMoveSync(9, moves, 0, std::nullopt, level, 99, false, steppingClock(0));
        EXPECT_EQ(first.move, second.move);
        EXPECT_EQ(first.winRate, second.winRate);
        // The exact budget is reached because the clock stands still; a real one could cut the two
        // runs at different counts.
        EXPECT_EQ(first.playouts, GoAiLevel::of(level).playouts);
        EXPECT_EQ(first.nodes, second.nodes);
        EXPECT_TRUE(GoPosition::fromMoves(9, moves).isLegal(first.move) || first.move == kGoPass);
    }
}

TEST(GoAi, BadMoveListsAreRefused)
{
    // The second 40 falls on an occupied point, a StateError. A 25-line board, and 80 cells where
    // nine lines need 81, are ArgumentErrors.
    EXPECT_THROW((void)goAiMoveSync(9, {40, 40}, 0, std::nullopt, 1, 1, false), kavo::StateError);
    EXPECT_THROW((void)goAiMoveSync(25, {}, 0, std::nullopt, 1, 1, false), kavo::ArgumentError);
    EXPECT_THROW((void)goEstimateBoardSync(kavo::go::GoCells(80, 0), -1, 9, 1, 6.5, 1), kavo::ArgumentError);
}

TEST(GoEstimate, TheEstimateAddsUpTheSimulations)
{
    const GoEstimate estimate = goEstimateSync(9, {}, 0, std::nullopt, 300, 11, steppingClock(0));
    ASSERT_EQ(estimate.ownership.size(), 81u);
    const double sum = std::accumulate(estimate.ownership.begin(), estimate.ownership.end(), 0.0);
    // Ownership is positive for Black, so the sum less komi is Black's lead. With no komi given,
    // 6.5 applies here.
    EXPECT_NEAR(estimate.lead, sum - 6.5, 1e-6);
    EXPECT_TRUE(estimate.dead.empty());
    const GoEstimate again = goEstimateSync(9, {}, 0, std::nullopt, 300, 11, steppingClock(0));
    EXPECT_EQ(again.ownership, estimate.ownership);

    // A lone white stone inside Black's framework after a pass is given up.
    std::vector<int> moves = hopelessForWhite();
    // White is to move after the helper's list, so the stone on the centre is White's and the pass
    // after it Black's.
    moves.push_back(40);
    moves.push_back(kGoPass);
    const GoEstimate invaded = goEstimateSync(9, moves, 0, std::nullopt, 1500, 11, steppingClock(0));
    // The exact list also demands that none of Black's 15 stones is called dead.
    EXPECT_EQ(invaded.dead, std::vector<int>{40});
    EXPECT_TRUE(invaded.score.blackWins());

    const GoEstimate board = goEstimateBoardSync(kavo::go::GoCells(81, 0), -1, 9, 2, 7.5, 3, steppingClock(0));
    // The komi passed in, 7.5, is the one subtracted.
    EXPECT_NEAR(board.lead, std::accumulate(board.ownership.begin(), board.ownership.end(), 0.0) - 7.5, 1e-6);
}

} // namespace
