// Reversi rules on the byte board: flips, legal moves, automatic passes, the end and undo.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "games/reversi/reversi_position.h"
#include "reversi_test_positions.h"

namespace kavo::reversi {
namespace {

using testing::kWipeOut;
using testing::playAll;
using testing::pointOf;

// What a caller can observe of a position, held by value so that later plays do not change it. The
// history is compared by its length alone; the moves inside it are not.
struct Snapshot {
    ReversiBoard board;
    int toMove;
    ReversiStatus status;
    int winner;
    std::size_t historySize;
    bool operator==(const Snapshot&) const = default;
};

// The braces follow the order of the fields, so a field added to the struct must be added here at
// the same place.
Snapshot snapshot(const ReversiPosition& p) { return {p.board(), p.toMove(), p.status(), p.winner(), p.history().size()}; }

// A random full game ending 32 : 32.
const char* const kDrawnGame =
    "f5 f6 c4 g5 h5 h4 f7 c5 b5 e7 d7 a5 e6 f8 g7 d6 d8 e3 h3 h6 g4 g3 c7 b7 f3 g2 f1 c3 b3 b4 a4 b2 a6 e2 c6 "
    "h1 a3 d3 c2 d2 f4 g6 g1 a2 e1 b6 a1 c1 e8 d1 b1 h2 c8 b8 h8 g8 a8 a7 h7 f2";
// Its last move leaves white without a reply while black can go on.
const char* const kPassGame =
    "f5 d6 c6 f6 c4 f4 e6 c5 g4 f3 g6 f7 b6 h5 g8 c3 h6 d7 e7 f8 g7 b3 c7 c8 h4 a6 g5 h7 h8";

TEST(ReversiPositionTest, StartPositionGivesBlackFourSingleFlips)
{
    ReversiPosition position;
    EXPECT_EQ(position.toMove(), kReversiBlack);
    EXPECT_EQ(position.count(kReversiBlack), 2);
    EXPECT_EQ(position.count(kReversiWhite), 2);
    EXPECT_EQ(position.empties(), 60);
    EXPECT_FALSE(position.lastMove().has_value());
    EXPECT_EQ(position.legalMoves(), (std::vector<int>{19, 26, 37, 44}));
    // Each opening move closes exactly one white disc; d3 (19), for example, turns d4 (27).
    for (int point : position.legalMoves()) EXPECT_EQ(position.flipsFor(point).size(), 1u) << point;
    EXPECT_EQ(reversiFlips(position.board(), kReversiBlack, 19), std::vector<int>{27});
}

TEST(ReversiPositionTest, RefusedPlaysChangeNothing)
{
    ReversiPosition position;
    const Snapshot before = snapshot(position);
    // 27 is occupied, 0 and 20 are empty but turn nothing, -1 and 64 lie just off the board and
    // 1000 far off it.
    for (int point : {27, 0, 20, -1, 64, 1000}) {
        EXPECT_FALSE(position.play(point).has_value()) << point;
        EXPECT_FALSE(position.isLegal(point)) << point;
        EXPECT_EQ(snapshot(position), before) << point;
    }

    ReversiPosition finished;
    ASSERT_TRUE(playAll(finished, kWipeOut));
    const Snapshot over = snapshot(finished);
    // The finished board still has empty squares, so this shows that the end of the game refuses
    // the play, not just a full square.
    for (int point = 0; point < 64; ++point) EXPECT_FALSE(finished.play(point).has_value());
    EXPECT_EQ(snapshot(finished), over);
}

TEST(ReversiPositionTest, FlipsListRunsInDirectionOrderNearestFirst)
{
    // Black plays d4 (27) into white runs towards the north-west, east and south, each closed by black.
    ReversiBoard board{};
    const auto put = [&](const char* name, int disc) { board[pointOf(name)] = static_cast<std::uint8_t>(disc); };
    put("c3", kReversiWhite);
    put("b2", kReversiBlack);
    put("e4", kReversiWhite);
    put("f4", kReversiWhite);
    put("g4", kReversiBlack);
    put("d5", kReversiWhite);
    put("d6", kReversiWhite);
    put("d7", kReversiBlack);
    put("c4", kReversiWhite); // open run to the west: not closed, so not flipped
    // North-west comes first, then east, then south. Within a run the disc nearest to d4 leads: e4
    // before f4, d5 before d6. The order is compared too, so a change in the direction table shows
    // up here.
    const std::vector<int> expected = {pointOf("c3"), pointOf("e4"), pointOf("f4"), pointOf("d5"), pointOf("d6")};
    EXPECT_EQ(reversiFlips(board, kReversiBlack, pointOf("d4")), expected);
    EXPECT_TRUE(reversiFlips(board, kReversiBlack, pointOf("b2")).empty()); // occupied
    // A disc value of 0 and a square off the board give an empty list, not an exception.
    EXPECT_TRUE(reversiFlips(board, 0, pointOf("d4")).empty());
    EXPECT_TRUE(reversiFlips(board, kReversiBlack, 64).empty());
}

// The game has 29 moves. None of the first 28 forces a pass; after the last, h8, the other side
// has no reply and the mover goes on.
TEST(ReversiPositionTest, PassIsAFlagOnTheMoveBeforeIt)
{
    ReversiPosition position;
    std::istringstream in(kPassGame);
    std::vector<std::string> names;
    for (std::string name; in >> name;) names.push_back(name);
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number if the list
    // were empty.
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        const auto move = position.play(pointOf(names[i]));
        ASSERT_TRUE(move.has_value());
        EXPECT_FALSE(move->opponentPassed);
    }
    const int mover = position.toMove();
    const auto move = position.play(pointOf(names.back()));
    ASSERT_TRUE(move.has_value());
    EXPECT_TRUE(move->opponentPassed);
    EXPECT_EQ(position.toMove(), mover);
    EXPECT_EQ(position.status(), ReversiStatus::playing);
    // The two disc values add up to 3, so 3 - mover is the other side.
    EXPECT_FALSE(reversiHasMove(position.board(), 3 - mover));
    // The pass takes no entry of its own: 29 plays leave 29 entries, and one undo removes a play
    // together with its pass.
    EXPECT_EQ(position.history().size(), names.size());
}

TEST(ReversiPositionTest, GameEndsAtOnceWhenNeitherSideCanMove)
{
    ReversiPosition wipeOut;
    ASSERT_TRUE(playAll(wipeOut, kWipeOut));
    EXPECT_EQ(wipeOut.status(), ReversiStatus::won);
    EXPECT_EQ(wipeOut.winner(), kReversiBlack);
    EXPECT_EQ(wipeOut.count(kReversiWhite), 0);
    // 51 empty squares leave 13 discs, the 4 of the start and 9 played, so the game ends long
    // before the board is full.
    EXPECT_EQ(wipeOut.empties(), 51);
    // The turn still moves on to white after the last play. Whether the game is over has to be
    // read from the status, not from the turn.
    EXPECT_EQ(wipeOut.toMove(), kReversiWhite);
    EXPECT_TRUE(wipeOut.legalMoves().empty());
    EXPECT_TRUE(wipeOut.flipsFor(pointOf("a1")).empty());

    ReversiPosition drawn;
    ASSERT_TRUE(playAll(drawn, kDrawnGame));
    EXPECT_EQ(drawn.status(), ReversiStatus::draw);
    // A draw has winner 0, which is neither disc.
    EXPECT_EQ(drawn.winner(), 0);
    EXPECT_EQ(drawn.count(kReversiBlack), 32);
    EXPECT_EQ(drawn.count(kReversiWhite), 32);
}

// Records a snapshot after each play and walks back through them, so every undo is compared with
// the state seen on the way forward.
TEST(ReversiPositionTest, UndoRestoresEveryStateExactly)
{
    ReversiPosition position;
    EXPECT_FALSE(position.undo());
    std::vector<Snapshot> states{snapshot(position)};
    std::istringstream in(kDrawnGame);
    for (std::string name; in >> name;) {
        ASSERT_TRUE(position.play(pointOf(name)).has_value());
        EXPECT_EQ(position.lastMove(), pointOf(name));
        states.push_back(snapshot(position));
    }
    // The last snapshot is the current position and would not match after an undo. With states S0,
    // S1, S2 the test drops S2, then the first undo must give S1 and the second S0.
    states.pop_back();
    while (!states.empty()) {
        ASSERT_TRUE(position.undo());
        EXPECT_EQ(snapshot(position), states.back());
        states.pop_back();
    }
    // Back at the start there is nothing left to undo, and the call says so by returning false.
    EXPECT_FALSE(position.undo());
}

// The column gives the letter and the row the digit: 27 is row 3, column 3, hence d4. Unlike the
// flips, a point off the board throws here.
TEST(ReversiPositionTest, PointNames)
{
    EXPECT_EQ(reversiPointName(0), "a1");
    EXPECT_EQ(reversiPointName(7), "h1");
    EXPECT_EQ(reversiPointName(27), "d4");
    EXPECT_EQ(reversiPointName(63), "h8");
    EXPECT_THROW((void)reversiPointName(64), ArgumentError);
    EXPECT_THROW((void)reversiPointName(-1), ArgumentError);
}

} // namespace
} // namespace kavo::reversi
