// The xiangqi search: mate scores, repetition and perpetual check inside the tree, move history.
#include "games/xiangqi/xiangqi_search.h"

#include "base/seeded_random.h"
#include "xiangqi_test_support.h"

#include <algorithm>

using namespace kavo::xiangqi;
using kavo::xiangqi::testing::moveOf;
using kavo::xiangqi::testing::play;

namespace {

// Drives the search on small positions whose right score is known in advance, so each expectation
// is an exact value or a bound. Moves are played on the position before a XiangqiSearch is built
// on it, which gives the search a game history to find repetitions in. scoreRootMoves then looks
// to a fixed depth, while iterate deepens step by step and reports the depth it completed.
// Wrapping one move in a list makes front() the score of that very move.
MoveList only(Move move)
{
    MoveList list;
    list.push(move);
    return list;
}

TEST(XiangqiSearch, MateInOneScoresFromThePly)
{
    XiangqiPosition position = positionFromFen("5k3/R8/7R1/9/9/9/9/9/9/4K4 w - - 0 1");
    const auto hashBefore = position.hash();
    XiangqiSearch scoring(position);
    const auto scored = scoring.scoreRootMoves(position.legalMoves(), 1);
    ASSERT_FALSE(scored.empty());
    // The mate stands one ply below the root, so one point is taken off and a nearer mate
    // outscores a later one.
    EXPECT_EQ(scored.front().score, kMateScore - 1);
    EXPECT_TRUE(std::is_sorted(scored.begin(), scored.end(),
                               [](const ScoredMove& a, const ScoredMove& b) { return a.score > b.score; }));

    kavo::SeededRandom random(1);
    XiangqiSearch deepening(position);
    const std::string best = moveCoord(deepening.iterate(0, 64, 0, random));
    // Both rook moves mate: the a8 rook holds rank 8, and e9 is closed because the kings would
    // face each other.
    EXPECT_TRUE(best == "h7f7" || best == "h7h9") << best;
    // Depth 64 was allowed, but deepening ends at the depth that found the mate.
    EXPECT_EQ(deepening.completedDepth(), 1);
    EXPECT_EQ(position.hash(), hashBefore);
    EXPECT_EQ(position.undoCount(), 0);
}

TEST(XiangqiSearch, NoLegalMoveLosesEvenWithoutCheck)
{
    // Rook i7 to e7 leaves the black king on f9 without a move, though not in check.
    XiangqiPosition position = positionFromFen("5k3/R8/8R/9/9/9/9/9/9/3K5 w - - 0 1");
    const Move stalemating = moveOf(position, "i7e7");
    XiangqiSearch search(position);
    // Depth 1 ends before Black's reply is looked for, so the missing move goes unnoticed; depth 2
    // finds it.
    EXPECT_LT(search.scoreRootMoves(only(stalemating), 1).front().score, kMateBound);
    EXPECT_EQ(search.scoreRootMoves(only(stalemating), 2).front().score, kMateScore - 1);
}

TEST(XiangqiSearch, EveryRootMoveIsScoredWithoutTimeLimit)
{
    XiangqiPosition position = positionFromFen();
    XiangqiSearch search(position);
    EXPECT_EQ(search.scoreRootMoves(position.legalMoves(), 2).size(), 44u);
}

// Black king f9, red rook a8, red pawn c6, black pawn g3, red king d0.
constexpr const char* kSearchRookAndPawns = "5k3/R8/9/2P6/9/9/6p2/9/9/3K5 w - - 0 1";

int checkAgainScore(int preludeCycles)
{
    XiangqiPosition position = positionFromFen(kSearchRookAndPawns);
    // Pawn moves keep the quiet-move clock low while the history grows.
    for (int i = 0; i < preludeCycles; ++i) play(position, {"c6d6", "g3h3", "d6c6", "h3g3"});
    play(position, {"a8a9", "f9f8", "a9a8", "f8f9"});
    XiangqiSearch search(position);
    return search.scoreRootMoves(only(moveOf(position, "a8a9")), 1).front().score;
}

TEST(XiangqiSearch, RepeatingAPerpetualCheckLosesForTheChecker)
{
    EXPECT_EQ(checkAgainScore(0), -kPerpetualScore);
}

TEST(XiangqiSearch, PerpetualCheckIsSeenInGamesLongerThanTheFlagTable)
{
    // 520 plies of history before the checks start.
    EXPECT_EQ(checkAgainScore(130), -kPerpetualScore);
}

TEST(XiangqiSearch, QuietRepetitionInsideTheTreeIsADraw)
{
    XiangqiPosition position = positionFromFen(kSearchRookAndPawns);
    // These king moves give no check. Red is a rook ahead, so 0 comes from the repetition, not
    // from material.
    play(position, {"d0d1", "f9e9", "d1d0", "e9f9"});
    XiangqiSearch search(position);
    EXPECT_EQ(search.scoreRootMoves(only(moveOf(position, "d0d1")), 1).front().score, 0);
}

TEST(XiangqiSearch, NoMarginMeansNoRandomDraw)
{
    XiangqiPosition position = positionFromFen();
    kavo::SeededRandom used(99);
    kavo::SeededRandom untouched(99);
    XiangqiSearch search(position);
    (void)search.iterate(0, 2, 0, used);
    EXPECT_EQ(search.completedDepth(), 2);
    // Equal seeds give equal next values only if the search drew nothing.
    EXPECT_EQ(used.nextU64(), untouched.nextU64());
}

TEST(XiangqiSearch, HistoryCountersSaturate)
{
    MoveHistory history;
    const Piece rook = makePiece(kRed, kRook);
    for (int i = 0; i < 100000; ++i) history.reward(rook, 100, 255);
    EXPECT_EQ(history.score(rook, 100), MoveHistory::kCap);
    // The reward grows with the square of the depth: 3 * 3 = 9.
    history.reward(rook, 101, 3);
    EXPECT_EQ(history.score(rook, 101), 9);
    EXPECT_EQ(history.score(makePiece(kBlack, kRook), 100), 0);
}

} // namespace
