// The move generator: the variant cases of steps, captures, crowning, majority and landing, and narrowing.
#include "games/draughts/draughts_movegen.h"

#include "draughts_test_support.h"

#include <gtest/gtest.h>

using namespace kavo::draughts;
using namespace kavo::draughts::testing;

namespace {

struct GenCase {
    // Shown with a failure, to tell which row of the table it came from.
    const char* name;
    DraughtsVariant variant;
    DraughtsBoard board;
    int colour;
    // Sorted text forms, "K" marking a crowning move.
    std::vector<std::string> expected;
};

// The man on 42 takes 51 and lands on 60, in the far row, with 53 next to it and still to be
// taken. Whether and how it goes on depends on the crowning rule: it stops, goes on as a king to
// 46 or 39, or goes on as a man to 46.
DraughtsBoard crowningCapture(DraughtsVariant v) { return boardOf(v, {{5, 2, B}, {6, 3, W}, {6, 5, W}}); }
// One man can take one piece, another two.
DraughtsBoard unequalCaptures(DraughtsVariant v)
{
    // The man on 49 takes 42 and ends on 35. The man on 55 takes 46 and then 30, by way of 37 to
    // 23.
    return boardOf(v, {{6, 1, W}, {5, 2, B}, {6, 7, W}, {5, 6, B}, {3, 6, B}});
}
// A flying king may land on three squares behind the man it takes; only one lets it take again.
DraughtsBoard threeLandings(DraughtsVariant v) { return boardOf(v, {{7, 0, WK}, {6, 1, B}, {2, 5, W}, {3, 2, B}}); }

const std::vector<GenCase>& cases()
{
    // Built on the first call and kept until the program ends, so the boards are not made during
    // static initialisation and the returned reference stays valid. In the texts a hyphen marks a
    // step and an x each landing of a capture.
    static const std::vector<GenCase> list{
        {"english crowning stops the move", DraughtsVariant::english, crowningCapture(DraughtsVariant::english), B,
         {"42x60K"}},
        {"russian goes on as a king", DraughtsVariant::russian, crowningCapture(DraughtsVariant::russian), B,
         {"42x60x39K", "42x60x46K"}},
        {"brazilian passes the far row as a man", DraughtsVariant::brazilian,
         crowningCapture(DraughtsVariant::brazilian), B, {"42x60x46"}},
        {"international passes through and is crowned where it ends", DraughtsVariant::international,
         boardOf(DraughtsVariant::international, {{7, 2, B}, {8, 3, W}, {8, 5, W}, {8, 7, W}}), B, {"72x94x76x98K"}},
        {"russian lets either capture be chosen", DraughtsVariant::russian, unequalCaptures(DraughtsVariant::russian), W,
         {"49x35", "55x37x23"}},
        {"brazilian keeps only the greatest capture", DraughtsVariant::brazilian,
         unequalCaptures(DraughtsVariant::brazilian), W, {"55x37x23"}},
        {"international keeps only the greatest capture", DraughtsVariant::international,
         boardOf(DraughtsVariant::international, {{6, 1, W}, {5, 2, B}, {6, 9, W}, {5, 8, B}, {3, 6, B}}), W,
         {"69x47x25"}},
        {"a king counts as one piece", DraughtsVariant::brazilian,
         boardOf(DraughtsVariant::brazilian, {{6, 1, W}, {5, 2, BK}, {6, 7, W}, {5, 6, B}}), W, {"49x35", "55x37"}},
        {"taken pieces block and are never jumped twice", DraughtsVariant::russian, diamond(), W,
         {"58x40x26x44x58", "58x44x26x40x58"}},
        {"a flying king lands where it can go on", DraughtsVariant::brazilian, threeLandings(DraughtsVariant::brazilian),
         W, {"56x35x17", "56x35x8"}},
        {"the landing rule holds without majority too", DraughtsVariant::russian,
         threeLandings(DraughtsVariant::russian), W, {"56x35x17", "56x35x8"}},
        {"a lone flying king lands anywhere behind", DraughtsVariant::russian,
         boardOf(DraughtsVariant::russian, {{7, 0, WK}, {6, 1, B}}), W, {"56x42", "56x35", "56x28", "56x21", "56x14", "56x7"}},
        {"a flying king steps along the whole diagonal", DraughtsVariant::international,
         boardOf(DraughtsVariant::international, {{9, 0, WK}, {0, 1, B}}), W,
         {"90-18", "90-27", "90-36", "90-45", "90-54", "90-63", "90-72", "90-81", "90-9"}},
        {"an english king steps one square", DraughtsVariant::english, boardOf(DraughtsVariant::english, {{4, 3, WK}}), W,
         {"35-26", "35-28", "35-42", "35-44"}},
        {"english men never capture backwards", DraughtsVariant::english,
         boardOf(DraughtsVariant::english, {{4, 3, W}, {5, 4, B}}), W, {"35-26", "35-28"}},
        {"a step onto the far row crowns", DraughtsVariant::english, boardOf(DraughtsVariant::english, {{1, 2, W}}), W,
         {"10-1K", "10-3K"}},
        {"a side without pieces has no move", DraughtsVariant::english, boardOf(DraughtsVariant::english, {{1, 2, W}}), B,
         {}},
    };
    return list;
}

// Compares the moves as sets: both sides are sorted, so the order of generation is left to its own
// test below.
TEST(DraughtsMoveGen, VariantCases)
{
    for (const GenCase& c : cases()) {
        SCOPED_TRACE(c.name);
        // The generator works on the board it is given while it follows captures, so it gets a
        // copy, and the original shows whether everything was put back.
        DraughtsBoard board = c.board;
        const DraughtsMoveGen gen = DraughtsMoveGen::of(c.variant);
        std::vector<std::string> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sortedTexts(gen.generate(board, c.colour)), expected);
        EXPECT_EQ(board, c.board) << "the board is restored";
        // hasAnyMove() must agree with the full list and must leave the board unchanged as well.
        EXPECT_EQ(gen.hasAnyMove(board, c.colour), !expected.empty());
        EXPECT_EQ(board, c.board);
    }
}

TEST(DraughtsMoveGen, CapturedSquaresFollowTheRoute)
{
    DraughtsBoard board = diamond();
    const DraughtsMoveGen gen = DraughtsMoveGen::of(DraughtsVariant::russian);
    const auto moves = gen.generate(board, W);
    const DraughtsMove* round = findMove(moves, "58x44x26x40x58");
    ASSERT_NE(round, nullptr);
    // Captured squares stand in the order they are taken: 51 lies between 58 and 44, 35 between 44
    // and 26, 33 between 26 and 40, and 49 between 40 and 58. The route may end where it began
    // because the moving piece was lifted from 58.
    EXPECT_EQ(round->captured, (std::vector<int>{51, 35, 33, 49}));
    EXPECT_FALSE(round->crowns);
}

TEST(DraughtsMoveGen, FixedOrderFollowsSquaresAndDirections)
{
    DraughtsBoard board = draughtsStartBoard(DraughtsVariant::international);
    const DraughtsMoveGen gen = DraughtsMoveGen::of(DraughtsVariant::international);
    // The texts are not sorted here. Squares go upwards, and from each one the step up and left
    // comes before the one up and right: 61-50, then 61-52. The man on 69 stands at the right edge
    // and has only 58.
    EXPECT_EQ(texts(gen.generate(board, W)),
              (std::vector<std::string>{"61-50", "61-52", "63-52", "63-54", "65-54", "65-56", "67-56", "67-58", "69-58"}));
}

TEST(DraughtsMoveGen, SingleJumpsAndTheirWorth)
{
    const DraughtsMoveGen gen = DraughtsMoveGen::of(DraughtsVariant::brazilian);
    DraughtsBoard board = threeLandings(DraughtsVariant::brazilian);
    // These calls expect the moving piece to be lifted from its square already, as it is during a
    // capture.
    board[56] = 0;
    // Beyond the man on 49 the diagonal is free on 42, 35 and 28 until White's own man on 21
    // blocks it. The first number of a jump is the landing, the second the captured square.
    EXPECT_EQ(gen.jumpsFrom(board, 56, W, true),
              (std::vector<DraughtsJump>{makeJump(42, 49), makeJump(35, 49), makeJump(28, 49)}));
    EXPECT_TRUE(gen.hasJump(board, 56, W, true));
    // As a man it lands only right behind the captured piece.
    EXPECT_EQ(gen.jumpsFrom(board, 56, W, false), (std::vector<DraughtsJump>{makeJump(42, 49)}));
    // Only the landing on 35 leads on, over 26, and so is worth two pieces; 42 and 28 are worth
    // one and are dropped. The closing 0 says that nothing has been taken yet.
    const auto weighed = gen.weighedJumps(board, 56, W, true, 0);
    ASSERT_EQ(weighed.size(), 1u);
    EXPECT_EQ(weighed[0].jump, makeJump(35, 49));
    EXPECT_EQ(weighed[0].worth, 2);
    EXPECT_TRUE(gen.hasCapture(board, B) == false);
    // Steps do not depend on the jumps: the white man on 21 has its two forward squares, 12 and
    // 14.
    EXPECT_EQ(gen.steps(board, 21, W, false), (std::vector<int>{12, 14}));
}

TEST(DraughtsMoveGen, AfterLandingByCrownRule)
{
    struct Row {
        DraughtsVariant variant;
        // The two values are whether the capture ends there and whether the piece is a king from
        // then on, for a man that lands in the far row.
        DraughtsLanding man;
    };
    // English men stop and are crowned, Russian men go on as kings, and Brazilian men go on as
    // men, their crowning being left to the end of the move.
    for (const Row& row : {Row{DraughtsVariant::english, {true, true}}, Row{DraughtsVariant::russian, {false, true}},
                           Row{DraughtsVariant::brazilian, {false, false}}}) {
        const DraughtsMoveGen gen = DraughtsMoveGen::of(row.variant);
        // Square 60 is row 7, column 4, the far row for Black.
        const DraughtsLanding farRow = gen.afterLanding(60, B, false);
        EXPECT_EQ(farRow.stops, row.man.stops);
        EXPECT_EQ(farRow.kingNow, row.man.kingNow);
        // A piece that is a king already is not stopped by the far row and stays a king, whichever
        // variant is played.
        EXPECT_FALSE(gen.afterLanding(60, B, true).stops);
        EXPECT_TRUE(gen.afterLanding(60, B, true).kingNow);
        EXPECT_FALSE(gen.afterLanding(44, B, false).kingNow);
        EXPECT_FALSE(gen.afterLanding(60, W, false).kingNow) << "row 7 is White's own back row";
    }
}

TEST(DraughtsMoveGen, ContinuationsFinishACaptureUnderWay)
{
    // The diamond after its first hop: 51 is taken, the king stands on 44 and was lifted from 58.
    DraughtsBoard board = diamond();
    const DraughtsMoveGen gen = DraughtsMoveGen::of(DraughtsVariant::russian);
    // The board must look as it does in the middle of a capture: the starting square empty, and
    // the taken piece marked, not removed, so that it still blocks and cannot be taken again.
    board[58] = 0;
    board[51] = kTaken;
    const auto moves = gen.continuations(board, 58, 44, W, true, true, gen.takenBit(51));
    // The text starts at the original square 58 but lists only the landings to come, and the
    // captured squares likewise leave out 51, which the caller has already accounted for.
    EXPECT_EQ(texts(moves), (std::vector<std::string>{"58x26x40x58"}));
    EXPECT_EQ(moves[0].captured, (std::vector<int>{35, 33, 49}));
}

TEST(DraughtsMoveGen, BlockedMenHaveNoMove)
{
    // A white man on the edge facing two of its own, and a black man with no forward square.
    const DraughtsBoard board = boardOf(DraughtsVariant::english, {{7, 0, W}, {6, 1, W}, {5, 2, W}, {4, 3, B}, {7, 6, B}});
    DraughtsBoard copy = board;
    const DraughtsMoveGen gen = DraughtsMoveGen::of(DraughtsVariant::english);
    // The corner man on 56 is shut in, but one movable man is enough: the man on 42 can take 35,
    // landing on 28.
    EXPECT_TRUE(gen.hasAnyMove(copy, W));
    // The man on 62 is in the last row for Black. Square 44 behind the white man on 53 is empty,
    // so only the rule that English men do not capture backwards leaves it without a move.
    DraughtsBoard blackOnly = boardOf(DraughtsVariant::english, {{7, 6, B}, {6, 5, W}});
    EXPECT_FALSE(gen.hasAnyMove(blackOnly, B));
    EXPECT_TRUE(gen.generate(blackOnly, B).empty());
}

// The reason reported is the majority rule only where that rule removed a capture. The same three
// landings count as mostCaptured in Brazilian and as a plain capture in Russian, where the landing
// rule alone drops two of them.
TEST(DraughtsMoveGen, Narrowing)
{
    struct Row {
        const char* name;
        DraughtsVariant variant;
        DraughtsBoard board;
        int colour;
        DraughtsNarrowing expected;
    };
    const Row rows[] = {
        {"no capture", DraughtsVariant::brazilian, draughtsStartBoard(DraughtsVariant::brazilian), W,
         DraughtsNarrowing::none},
        {"no move at all", DraughtsVariant::english, boardOf(DraughtsVariant::english, {{1, 2, W}}), B,
         DraughtsNarrowing::none},
        {"capture without majority rule", DraughtsVariant::russian, unequalCaptures(DraughtsVariant::russian), W,
         DraughtsNarrowing::capture},
        {"the one-piece capture is removed", DraughtsVariant::brazilian, unequalCaptures(DraughtsVariant::brazilian), W,
         DraughtsNarrowing::mostCaptured},
        {"equal captures", DraughtsVariant::brazilian,
         boardOf(DraughtsVariant::brazilian, {{6, 1, W}, {5, 2, BK}, {6, 7, W}, {5, 6, B}}), W,
         DraughtsNarrowing::capture},
        {"two of three landings removed", DraughtsVariant::brazilian, threeLandings(DraughtsVariant::brazilian), W,
         DraughtsNarrowing::mostCaptured},
        {"landing rule without majority rule", DraughtsVariant::russian, threeLandings(DraughtsVariant::russian), W,
         DraughtsNarrowing::capture},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const DraughtsMoveGen gen = DraughtsMoveGen::of(row.variant);
        DraughtsBoard board = row.board;
        // narrowing() is given the legal list, so that list must come from the same board and
        // colour; it is compared with what could be captured before the rules cut it down.
        const auto legal = gen.generate(board, row.colour);
        EXPECT_EQ(gen.narrowing(board, row.colour, legal), row.expected);
        // Neither call may leave a trace on the board, even though both may change it while they
        // work.
        EXPECT_EQ(board, row.board);
    }
}

} // namespace
