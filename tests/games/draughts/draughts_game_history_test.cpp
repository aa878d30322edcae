// The game history the search is given: read back from a position, and the draws it lets the search see.
#include "games/draughts/draughts_game_history.h"

#include "base/seeded_random.h"
#include "draughts_test_support.h"
#include "games/draughts/draughts_ai.h"
#include "games/draughts/draughts_search.h"

#include <gtest/gtest.h>

using namespace kavo::draughts;
using namespace kavo::draughts::testing;

namespace {

constexpr DraughtsVariant kRussian = DraughtsVariant::russian;

kavo::games::NowMs frozenHistoryClock()
{
    return [] { return std::int64_t{0}; };
}

void step(DraughtsPosition& position, int fromRow, int fromColumn, int toRow, int toColumn)
{
    const int from = squareAt(kRussian, fromRow, fromColumn);
    const int to = squareAt(kRussian, toRow, toColumn);
    for (const DraughtsMove& move : position.legalMoves()) {
        if (move.from == from && move.to() == to) {
            ASSERT_TRUE(position.play(move));
            return;
        }
    }
    FAIL() << "no move " << from << "-" << to;
}

// Black's lone king against White's king and four men that stand where nothing can take them. Both kings
// go to and fro, so that Black's king going home again meets the starting position for the third time.
DraughtsBoard arranged()
{
    return boardOf(kRussian, {{0, 5, BK}, {7, 2, WK}, {7, 0, W}, {7, 4, W}, {7, 6, W}, {6, 7, W}});
}

DraughtsPosition shuffled()
{
    DraughtsPosition position = DraughtsPosition::from(kRussian, arranged());
    for (int round = 0; round < 2; ++round) {
        step(position, 7, 2, 6, 3);
        step(position, 0, 5, 1, 6);
        if (round == 1) break;
        step(position, 6, 3, 7, 2);
        step(position, 1, 6, 0, 5);
    }
    step(position, 6, 3, 7, 2);
    return position;
}

struct Searched {
    std::optional<DraughtsMove> move;
    int score;
};

Searched search(const DraughtsBoard& board, int colour, const DraughtsGameHistory& history)
{
    kavo::SeededRandom random(1);
    DraughtsSearch search(kRussian, DraughtsAiLevel::of(4), random, frozenHistoryClock());
    search.useGameHistory(history);
    DraughtsBoard copy = board;
    const std::optional<DraughtsMove> move = search.bestMove(copy, colour);
    return {move, search.bestScore()};
}

TEST(DraughtsGameHistory, ReadsTheQuietKingMovesBackFromThePosition)
{
    const DraughtsPosition position = shuffled();
    ASSERT_EQ(position.status(), DraughtsStatus::playing);
    const DraughtsGameHistory history = draughtsGameHistoryOf(position);
    EXPECT_EQ(history.quietKingPlies, 7);
    ASSERT_EQ(history.earlier.size(), 7u);
    // Oldest first: the arranged board with White to move, and the one before the last move with White too.
    EXPECT_EQ(history.earlier.front().board, arranged());
    EXPECT_EQ(history.earlier.front().toMove, kWhite);
    EXPECT_EQ(history.earlier[2].board, history.earlier[6].board);
    EXPECT_EQ(history.earlier.back().toMove, kWhite);
    EXPECT_EQ(history.earlier[3].board, position.board());
    // Six pieces with a king each side: the fourth endgame class, counted since it began.
    EXPECT_EQ(history.endgameMoves, (std::vector<std::optional<int>>{std::nullopt, std::nullopt, std::nullopt, 7}));
}

TEST(DraughtsGameHistory, AManMoveOrACaptureStartsTheRunAfresh)
{
    DraughtsPosition position(kRussian);
    step(position, 5, 0, 4, 1);
    const DraughtsGameHistory history = draughtsGameHistoryOf(position);
    EXPECT_EQ(history.quietKingPlies, 0);
    EXPECT_TRUE(history.earlier.empty());
    EXPECT_EQ(history.endgameMoves, (std::vector<std::optional<int>>(4, std::nullopt)));
}

TEST(DraughtsGameHistory, TheSearchTakesTheDrawByRepetitionOnlyWithTheHistory)
{
    const DraughtsPosition position = shuffled();
    const Searched blind = search(position.board(), kBlack, {});
    EXPECT_LT(blind.score, -100) << "Black is a king and four men down";
    const Searched seeing = search(position.board(), kBlack, draughtsGameHistoryOf(position));
    EXPECT_EQ(seeing.score, 0);
    ASSERT_TRUE(seeing.move.has_value());
    EXPECT_EQ(seeing.move->from, squareAt(kRussian, 1, 6));
    EXPECT_EQ(seeing.move->to(), squareAt(kRussian, 0, 5));
}

// Three White kings against one: ahead, unless the quiet king moves or the endgame count run out first.
TEST(DraughtsGameHistory, TheSearchSeesTheCountsRunOut)
{
    const DraughtsBoard board = boardOf(kRussian, {{7, 0, WK}, {7, 2, WK}, {7, 4, WK}, {0, 1, BK}});
    EXPECT_GT(search(board, kWhite, {}).score, 500);
    DraughtsGameHistory stalled;
    stalled.quietKingPlies = DraughtsRules::of(kRussian).kingOnlyPlies - 1;
    DraughtsGameHistory ending;
    ending.endgameMoves = {2 * DraughtsRules::of(kRussian).endgames[0].movesEach - 1, std::nullopt, std::nullopt,
                           std::nullopt};
    for (const DraughtsGameHistory& history : {stalled, ending}) EXPECT_EQ(search(board, kWhite, history).score, 0);
    // With room left in the count the search plays on as before.
    ending.endgameMoves[0] = 2;
    EXPECT_GT(search(board, kWhite, ending).score, 500);
}

} // namespace
