// The go rules: komi and handicap, ko, suicide, undo, point names, star and handicap points.
#include "games/go/go_position.h"

#include "base/errors.h"
#include "go_test_support.h"

#include <gtest/gtest.h>

using namespace kavo::go;
using kavo::go::testing::cells;
using kavo::go::testing::point;
using kavo::go::testing::sorted;

namespace {

// One opening and what it must give. stones is checked against both the stones on the board and
// the length of handicapPoints(), so the two cannot drift apart.
struct OpeningCase {
    int size;
    int handicap;
    double komi;
    int toMove;
    int stones;
};

TEST(GoPosition, KomiSideAndStonesFollowTheHandicap)
{
    // With no handicap, or a negative one, komi is 6.5. A handicap of one keeps Black first with
    // an empty board and only drops komi to 0.5. In the larger rows komi is the handicap plus a
    // half, so 4 gives 4.5, and 10 gives 10.5 even though no stones are laid.
    const OpeningCase cases[] = {
        {19, 0, 6.5, kGoBlack, 0}, {19, 1, 0.5, kGoBlack, 0}, {19, 4, 4.5, kGoWhite, 4}, {19, 9, 9.5, kGoWhite, 9},
        // No points are defined above nine stones, so Black still moves first.
        {19, 10, 10.5, kGoBlack, 0}, {9, 1, 0.5, kGoBlack, 0}, {9, 3, 3.5, kGoWhite, 3}, {9, -2, 6.5, kGoBlack, 0},
    };
    for (const OpeningCase& c : cases) {
        const GoPosition position(c.size, c.handicap);
        SCOPED_TRACE(::testing::Message() << c.size << " lines, handicap " << c.handicap);
        EXPECT_EQ(position.komi(), c.komi);
        EXPECT_EQ(position.toMove(), c.toMove);
        EXPECT_EQ(position.stoneCount(), c.stones);
        EXPECT_EQ(position.handicapPoints().size(), static_cast<std::size_t>(c.stones));
    }
    // An explicit komi wins over the one derived from the handicap, and zero counts as explicit,
    // so it must not be read as "not given".
    EXPECT_EQ(GoPosition(9, 2, 0.0).komi(), 0.0);
}

TEST(GoPosition, SizesOutsideTwoToNineteenAreRefused)
{
    EXPECT_THROW(GoPosition(1), kavo::ArgumentError);
    EXPECT_THROW(GoPosition(20), kavo::ArgumentError);
    EXPECT_NO_THROW(GoPosition(2));
    // Point 0 exists on a board of any size, so it is the size of 21 that is refused here: the
    // naming function checks its size without a GoPosition.
    EXPECT_THROW((void)goPointName(21, 0), kavo::ArgumentError);
}

// B D8(9) W(10) B(1) W(2) B(19) W(20) B J1(80) W(12), then B(11) takes the white stone on 10.
const std::vector<int> kKoMoves{9, 10, 1, 2, 19, 20, 80, 12, 11};

TEST(GoPosition, CapturingIntoKoForbidsTheRetakeUntilAnotherMove)
{
    GoPosition position = GoPosition::fromMoves(9, kKoMoves);
    EXPECT_EQ(position.koPoint(), 10);
    EXPECT_EQ(position.captures()[kGoBlack], 1);
    EXPECT_EQ(position.illegalReason(10), GoIllegal::ko);
    // play() must agree with illegalReason(): a refused move returns nullopt and adds nothing to
    // the history.
    EXPECT_EQ(position.play(10), std::nullopt);
    EXPECT_EQ(position.history().size(), kKoMoves.size());

    // Both branches start from copies, so each one sees the ko fresh.
    GoPosition afterMove = position;
    ASSERT_TRUE(afterMove.play(70));
    EXPECT_EQ(afterMove.koPoint(), -1);
    // White played 70, so Black has to move once more before White is on turn for the retake.
    // play() then returns the captured points, here the black stone on 11.
    ASSERT_TRUE(afterMove.play(71));
    EXPECT_EQ(afterMove.play(10), std::vector<int>{11});

    GoPosition afterPass = position;
    afterPass.pass();
    EXPECT_EQ(afterPass.koPoint(), -1);
    // The second pass brings White back on turn. Two passes in a row do not make points illegal:
    // the position itself does not close the game.
    afterPass.pass();
    EXPECT_TRUE(afterPass.isLegal(10));
}

// The ko point is handed to setup() directly, with no moves leading up to it. What decides is how
// many stones the move on that point takes: two make it an ordinary capture, one makes it a
// forbidden retake.
TEST(GoPosition, RetakingAtTheKoPointIsAllowedWhenItTakesTwoStones)
{
    // White to move with the ko on 2: there it takes the black pair on 0 and 1.
    EXPECT_EQ(GoPosition::setup(5, cells({"XX...", "OO...", ".....", ".....", "....."}), 2, kGoWhite, 6.5)
                  .illegalReason(2),
              std::nullopt);
    // The same ko point taking a single stone stays forbidden.
    EXPECT_EQ(GoPosition::setup(5, cells({"X....", "O....", ".....", ".....", "....."}), 1, kGoWhite, 6.5)
                  .illegalReason(1),
              GoIllegal::ko);
}

TEST(GoPosition, FillingTheLastLibertyIsLegalOnlyWhenItCaptures)
{
    // White on the corner point 0 takes both black stones.
    const GoPosition capture = GoPosition::setup(5, cells({".XO..", "XO...", "O....", ".....", "....."}), -1,
                                                 kGoWhite, 6.5);
    // Point 0 has no empty neighbour, so legality has to be judged after the captures. Black's
    // stones on 1 and 5 each have 0 as their last liberty and come off first.
    EXPECT_EQ(capture.illegalReason(0), std::nullopt);
    GoPosition played = capture;
    // The two stones are separate groups and the order in which they are reported is not part of
    // the contract, hence the sort.
    EXPECT_EQ(sorted(*played.play(0)), (std::vector<int>{1, 5}));

    // A lone stone without a liberty, and one joining a larger group that then has none.
    const GoPosition lone = GoPosition::setup(5, cells({".X...", "X....", ".....", ".....", "....."}), -1, kGoWhite, 6.5);
    // The black neighbours on 1 and 5 still have liberties elsewhere, so nothing is captured and
    // the new stone has none.
    EXPECT_EQ(lone.illegalReason(0), GoIllegal::suicide);
    const GoPosition joining =
        GoPosition::setup(5, cells({".OX..", "XX...", ".....", ".....", "....."}), -1, kGoWhite, 6.5);
    // White's stone on 1 has 0 as its last liberty. Filling it joins the two stones into one group
    // shut in by Black on 2, 5 and 6.
    EXPECT_EQ(joining.illegalReason(0), GoIllegal::suicide);
    EXPECT_FALSE(joining.isLegal(0));
    EXPECT_EQ(joining.illegalReason(1), GoIllegal::occupied);
    // A pass is written as -1 in move lists, but isLegal() answers for points only. 25 is the
    // first index past a board of five lines.
    EXPECT_FALSE(joining.isLegal(-1));
    EXPECT_FALSE(joining.isLegal(25));
}

TEST(GoPosition, UndoRestoresCapturesCountsAndKo)
{
    GoPosition position = GoPosition::fromMoves(9, kKoMoves);
    const GoCells koBoard = position.board();
    position.undo();
    // Undoing the capture puts the white stone back on 10, takes Black's off 11, lowers the
    // capture count and returns to the state without a ko.
    EXPECT_EQ(position.board()[10], kGoWhite);
    EXPECT_EQ(position.board()[11], kGoEmpty);
    EXPECT_EQ(position.captures()[kGoBlack], 0);
    EXPECT_EQ(position.koPoint(), -1);
    EXPECT_EQ(position.toMove(), kGoBlack);

    ASSERT_TRUE(position.play(11));
    position.pass();
    EXPECT_EQ(position.koPoint(), -1);
    // The pass cleared the ko, so undoing it has to bring back the ko point as well as the side to
    // move. The board alone would not show that it was lost.
    position.undo();
    EXPECT_EQ(position.koPoint(), 10);
    EXPECT_EQ(position.board(), koBoard);
    EXPECT_EQ(position.toMove(), kGoWhite);

    GoPosition empty(9);
    // Undo with no history does nothing and does not throw.
    empty.undo();
    EXPECT_TRUE(empty.history().empty());
}

TEST(GoPosition, ReplayReportsTheFirstRefusedMove)
{
    // The thirteenth move returns to D4, which is taken.
    const std::vector<int> moves{48, 0, 1, 2, 3, 4, 5, 6, 7, 8, 18, 19, 48};
    try {
        (void)GoPosition::fromMoves(9, moves);
        FAIL() << "expected a refusal";
    } catch (const kavo::StateError& error) {
        // The number is the index in the list, counted from zero, so the thirteenth move is 12.
        // Point 48 is row 5, column 3 on nine lines, which reads D4.
        EXPECT_EQ(error.message(), "illegal move D4 at 12");
    }
    EXPECT_THROW((void)GoPosition::fromMoves(9, {81}), kavo::StateError);
    // Only -1 stands for a pass; other negative numbers are refused like points past the end.
    EXPECT_THROW((void)GoPosition::fromMoves(9, {-2}), kavo::StateError);
    EXPECT_EQ(GoPosition::fromMoves(9, {-1, 40, -1}).moveList(), (std::vector<int>{-1, 40, -1}));
}

TEST(GoPosition, SetupRefusesImpossibleBoards)
{
    // Each refusal breaks one argument: 80 cells for 81 points, a cell value of 3, a side to move
    // of 0, and a ko point just past the board.
    EXPECT_THROW((void)GoPosition::setup(9, GoCells(80, 0), -1, kGoBlack, 6.5), kavo::ArgumentError);
    GoCells three(81, 0);
    three[5] = 3;
    EXPECT_THROW((void)GoPosition::setup(9, three, -1, kGoBlack, 6.5), kavo::ArgumentError);
    EXPECT_THROW((void)GoPosition::setup(9, GoCells(81, 0), -1, 0, 6.5), kavo::ArgumentError);
    EXPECT_THROW((void)GoPosition::setup(9, GoCells(81, 0), 81, kGoBlack, 6.5), kavo::ArgumentError);
    const GoPosition position = GoPosition::setup(9, GoCells(81, 0), 4, kGoWhite, 7.5);
    EXPECT_EQ(position.koPoint(), 4);
    EXPECT_EQ(position.komi(), 7.5);
    EXPECT_TRUE(position.history().empty());
}

TEST(GoPosition, PassesAndMoveQueries)
{
    GoPosition position(9);
    EXPECT_EQ(position.legalMoves().size(), 81u);
    EXPECT_EQ(position.lastPoint(), std::nullopt);
    ASSERT_TRUE(position.play(40));
    EXPECT_EQ(position.lastPoint(), 40);
    position.pass();
    EXPECT_TRUE(position.lastWasPass());
    EXPECT_FALSE(position.bothPassed());
    position.pass();
    EXPECT_TRUE(position.bothPassed());
    EXPECT_EQ(position.moveList(), (std::vector<int>{40, -1, -1}));
    // Only the point under the stone drops out of the 81. Passes are not listed as moves, and two
    // of them leave the list as it was.
    EXPECT_EQ(position.legalMoves().size(), 80u);
}

TEST(GoPosition, PointNames)
{
    EXPECT_EQ(goPointName(19, 0), "A19");
    // Indexes run from the top left, while names count rows from the bottom and leave out the
    // letter I. So 360 is row 18, column 18, which reads T1.
    EXPECT_EQ(goPointName(19, 360), "T1");
    EXPECT_EQ(goPointName(9, 40), "E5");
    EXPECT_EQ(goPointName(9, 8), "J9");
    EXPECT_EQ(goPointName(9, -1), "pass");
    EXPECT_THROW((void)goPointName(9, 81), kavo::ArgumentError);
    EXPECT_EQ(goParsePoint(9, "e5"), 40);
    EXPECT_EQ(goParsePoint(19, "T1"), 360);
    EXPECT_EQ(goParsePoint(9, "PASS"), -1);
    // Parsing answers nullopt for text that names no point, where goPointName() throws for a bad
    // index.
    EXPECT_EQ(goParsePoint(9, "I5"), std::nullopt);
    EXPECT_EQ(goParsePoint(9, "A10"), std::nullopt);
    EXPECT_EQ(goParsePoint(9, "A0"), std::nullopt);
}

TEST(GoPosition, StarPoints)
{
    // Nine lines use the third line from the edge (20 is row 2, column 2); the two larger sizes
    // use the fourth.
    EXPECT_EQ(goStarPoints(9), (std::vector<int>{20, 24, 40, 56, 60}));
    EXPECT_EQ(goStarPoints(13), (std::vector<int>{42, 48, 84, 120, 126}));
    EXPECT_EQ(goStarPoints(19), (std::vector<int>{60, 66, 72, 174, 180, 186, 288, 294, 300}));
    EXPECT_TRUE(goStarPoints(7).empty());
}

TEST(GoPosition, HandicapPoints)
{
    EXPECT_EQ(goHandicapPoints(19, 2), (std::vector<int>{72, 288}));
    EXPECT_EQ(goHandicapPoints(13, 3), (std::vector<int>{point(13, 3, 9), point(13, 9, 3), point(13, 9, 9)}));
    // The order is that of placement, not of the indexes, and the centre point 40 comes last.
    EXPECT_EQ(goHandicapPoints(9, 5), (std::vector<int>{24, 56, 60, 20, 40}));
    EXPECT_EQ(goHandicapPoints(19, 8).size(), 8u);
    EXPECT_EQ(goHandicapPoints(19, 9),
              (std::vector<int>{72, 288, 300, 60, 174, 186, 66, 294, 180}));
    EXPECT_TRUE(goHandicapPoints(10, 4).empty());
    EXPECT_TRUE(goHandicapPoints(19, 1).empty());
    EXPECT_TRUE(goHandicapPoints(19, 10).empty());
    // Seven lines would put every stone on the same point.
    for (int k = 2; k <= 9; ++k) EXPECT_TRUE(goHandicapPoints(7, k).empty()) << k;
    EXPECT_EQ(GoPosition(7, 4).stoneCount(), 0);
}

TEST(GoPosition, PlainBoardPlacementCapturesAndRefusesSuicide)
{
    GoCells board = cells({".XO..", "XO...", "O....", ".....", "....."});
    // goPlayOn() works on a bare board, with no ko or side to move, and changes the caller's cells
    // in place.
    EXPECT_EQ(sorted(*goPlayOn(board, 5, 0, kGoWhite)), (std::vector<int>{1, 5}));
    EXPECT_EQ(board[1], kGoEmpty);

    GoCells lone = cells({".X...", "X....", ".....", ".....", "....."});
    const GoCells before = lone;
    EXPECT_EQ(goPlayOn(lone, 5, 0, kGoWhite), std::nullopt);
    EXPECT_EQ(goPlayOn(lone, 5, 1, kGoWhite), std::nullopt);
    EXPECT_EQ(lone, before);
    // An empty list means the stone was placed and took nothing; nullopt means it was refused.
    // Callers must keep the two apart.
    EXPECT_EQ(goPlayOn(lone, 5, 12, kGoWhite), std::vector<int>{});
    EXPECT_THROW((void)goPlayOn(lone, 5, 25, kGoWhite), kavo::ArgumentError);
    EXPECT_THROW((void)goPlayOn(lone, 5, 3, 3), kavo::ArgumentError);
}

TEST(GoPosition, AtariNextToCountsEachThreatenedGroupOnce)
{
    // Black on 6 leaves the white pair above and the white stone below in atari.
    GoPosition position =
        GoPosition::setup(5, cells({".OOX.", "..X..", "XOX..", ".....", "....."}), -1, kGoBlack, 6.5);
    ASSERT_EQ(position.play(6), std::vector<int>{});
    // The result counts stones, not groups: two in the pair, whose last liberty is 0, plus one
    // below, whose last liberty is 16.
    EXPECT_EQ(goAtariNextTo(position, 6), 3);
    // Point 2 holds one of the threatened white stones. Its own group does not count, and the
    // black groups beside it have liberties to spare.
    EXPECT_EQ(goAtariNextTo(position, 2), 0);
    EXPECT_EQ(goAtariNextTo(position, 24), 0);
    EXPECT_EQ(goAtariNextTo(position, -1), 0);
}

} // namespace
