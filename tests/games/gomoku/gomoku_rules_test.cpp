// Gomoku rules: wins under both rule sets, renju forbidden points, passes, take-backs and replays.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "games/gomoku/gomoku_rules.h"
#include "gomoku_test_boards.h"

#include <optional>

namespace kavo::gomoku {
namespace {

using testing::at;
using testing::boardFromRows;
using testing::boardWith;
using testing::movesFor;

using Forbidden = std::optional<GomokuForbidden>;

// Plays Black's points and White's points alternately, Black first.
void playAlternately(GomokuPosition& position, const std::vector<int>& black, const std::vector<int>& white)
{
    // play() takes only a point and uses the side to move, so the lists must be equally long or
    // Black's one longer. With a longer white list the surplus stones would be played as black
    // ones. A failed ASSERT leaves this helper only, not the test that called it.
    for (std::size_t i = 0; i < black.size() || i < white.size(); ++i) {
        if (i < black.size()) {
            ASSERT_TRUE(position.play(black[i])) << "black " << black[i];
        }
        if (i < white.size()) {
            ASSERT_TRUE(position.play(white[i])) << "white " << white[i];
        }
    }
}

TEST(GomokuRulesTest, PointNamesAndRuleIds)
{
    // Index 0 is the top left corner. Rows are numbered from 15 at the top down to 1, and columns
    // run from A to O without skipping I, so at(14, 8) is I1.
    EXPECT_EQ(gomokuPointName(0), "A15");
    EXPECT_EQ(gomokuPointName(112), "H8");
    EXPECT_EQ(gomokuPointName(224), "O1");
    EXPECT_EQ(gomokuPointName(at(14, 8)), "I1");
    EXPECT_EQ(gomokuRow(112), 7);
    EXPECT_EQ(gomokuCol(113), 8);
    EXPECT_EQ(gomokuRuleForGameId("renju"), GomokuRule::renju);
    EXPECT_EQ(gomokuRuleForGameId("gomoku"), GomokuRule::freestyle);
    // The id is matched with its case, so "Renju" does not select renju and gets freestyle.
    EXPECT_EQ(gomokuRuleForGameId("Renju"), GomokuRule::freestyle);
}

TEST(GomokuRulesTest, EmptyBoardUnderBothRules)
{
    for (GomokuRule rule : {GomokuRule::freestyle, GomokuRule::renju}) {
        const GomokuPosition position(rule);
        EXPECT_EQ(position.toMove(), kGomokuBlack);
        EXPECT_EQ(position.status(), GomokuStatus::playing);
        EXPECT_EQ(position.legalMoves().size(), 225u);
        EXPECT_TRUE(position.forbiddenPoints().empty());
        EXPECT_FALSE(position.lastMove().has_value());
        EXPECT_FALSE(position.mustPass());
    }
}

// The stones are played by turns, starting with black. winner is also the expected side to move,
// because the turn does not pass on after a win.
struct WinCase {
    const char* name;
    GomokuRule rule;
    std::vector<int> black;
    std::vector<int> white;
    GomokuStatus status;
    int winner;
    std::vector<int> line;
};

TEST(GomokuRulesTest, FivesAndSixes)
{
    // Stones far from every line of the cases, for the side that does not win.
    const std::vector<int> topFour{at(0, 0), at(0, 2), at(0, 4), at(0, 6)};
    const std::vector<int> topFive{at(0, 0), at(0, 2), at(0, 4), at(0, 6), at(0, 8)};
    const std::vector<int> bottomFive{at(14, 0), at(14, 2), at(14, 4), at(14, 6), at(14, 8)};
    const std::vector<int> bottomSix{at(14, 0), at(14, 2), at(14, 4), at(14, 6), at(14, 8), at(12, 0)};
    // The list of the side that does not win is cut to length: four stones when Black wins with
    // its fifth, five when White does. In the sixes the gap in column 3 is filled last, since the
    // runs of three and two on either side must not end the game early. Lines are expected in
    // rising index order, whatever the order of play, so the rising five starts at at(6, 6) = 96.
    const std::vector<WinCase> cases{
        {"freestyle black five", GomokuRule::freestyle, {at(7, 0), at(7, 1), at(7, 2), at(7, 3), at(7, 4)}, topFour,
         GomokuStatus::won, kGomokuBlack, {at(7, 0), at(7, 1), at(7, 2), at(7, 3), at(7, 4)}},
        {"freestyle black six", GomokuRule::freestyle, {at(7, 0), at(7, 1), at(7, 2), at(7, 4), at(7, 5), at(7, 3)},
         topFive, GomokuStatus::won, kGomokuBlack, {at(7, 0), at(7, 1), at(7, 2), at(7, 3), at(7, 4), at(7, 5)}},
        {"freestyle white vertical five", GomokuRule::freestyle, bottomFive,
         {at(2, 3), at(3, 3), at(4, 3), at(5, 3), at(6, 3)}, GomokuStatus::won, kGomokuWhite,
         {at(2, 3), at(3, 3), at(4, 3), at(5, 3), at(6, 3)}},
        {"renju white six", GomokuRule::renju, bottomSix, {at(5, 0), at(5, 1), at(5, 2), at(5, 4), at(5, 5), at(5, 3)},
         GomokuStatus::won, kGomokuWhite, {at(5, 0), at(5, 1), at(5, 2), at(5, 3), at(5, 4), at(5, 5)}},
        {"renju black rising five", GomokuRule::renju, {at(10, 2), at(9, 3), at(8, 4), at(7, 5), at(6, 6)}, topFour,
         GomokuStatus::won, kGomokuBlack, {at(6, 6), at(7, 5), at(8, 4), at(9, 3), at(10, 2)}},
    };
    for (const auto& c : cases) {
        GomokuPosition position(c.rule);
        playAlternately(position, c.black, c.white);
        EXPECT_EQ(position.status(), c.status) << c.name;
        EXPECT_EQ(position.winner(), c.winner) << c.name;
        EXPECT_EQ(position.winLine(), c.line) << c.name;
        EXPECT_EQ(position.toMove(), c.winner) << c.name;
        // The point is empty in every case, so only the end of the game can make it illegal.
        EXPECT_FALSE(position.isLegal(at(10, 10))) << c.name;
        EXPECT_TRUE(position.legalMoves().empty()) << c.name;
    }
}

TEST(GomokuRulesTest, RenjuBlackSixIsNoWinAndItsPointIsOverline)
{
    GomokuPosition position(GomokuRule::renju);
    playAlternately(position, {at(7, 0), at(7, 1), at(7, 2), at(7, 4), at(7, 5)},
                    {at(0, 0), at(0, 2), at(0, 4), at(0, 6), at(0, 8)});
    // Black holds columns 0 to 2 and 4 to 5 of row 7, so column 3 would join them into six. Renju
    // allows Black exactly five, and the refused play() leaves the ten stones as they were.
    EXPECT_EQ(position.forbiddenReason(at(7, 3)), GomokuForbidden::overline);
    EXPECT_EQ(position.forbiddenPoints(), std::vector<int>{at(7, 3)});
    EXPECT_FALSE(position.play(at(7, 3)));
    EXPECT_EQ(position.stones(), 10);

    // The same six point allowed and winning when it also makes exactly five down column 3.
    GomokuBoard board = boardWith({{7, 0}, {7, 1}, {7, 2}, {7, 4}, {7, 5}, {3, 3}, {4, 3}, {5, 3}, {6, 3}});
    // Black's stones in rows 3 to 6 of column 3 become exactly five with this point, and that five
    // outweighs the six in row 7. gomokuForbiddenAt wants the point empty, whereas
    // gomokuWinningLine wants the stone in place, hence the assignment in between.
    EXPECT_EQ(gomokuForbiddenAt(board, GomokuRule::renju, kGomokuBlack, at(7, 3)), Forbidden{});
    board[static_cast<std::size_t>(at(7, 3))] = kGomokuBlack;
    EXPECT_EQ(gomokuWinningLine(board, GomokuRule::renju, at(7, 3)),
              (std::vector<int>{at(3, 3), at(4, 3), at(5, 3), at(6, 3), at(7, 3)}));
    // Freestyle counts five or more, and here it reports the row of six.
    EXPECT_EQ(gomokuWinningLine(board, GomokuRule::freestyle, at(7, 3)).size(), 6u);
}

// renju is the answer expected for Black under renju. The loop expects none for White and none
// under freestyle, whatever the board.
struct ForbiddenCase {
    const char* name;
    GomokuBoard board;
    int point;
    Forbidden renju;
};

TEST(GomokuRulesTest, RenjuForbiddenPoints)
{
    // Fours are counted by how they become five. In the first case the stones at columns 3, 5, 6,
    // 7 and 9 make five through column 4 (3 to 7) or column 8 (5 to 9), which is two fours in one
    // row. A straight four at columns 4 to 7 also has two such points, 3 and 8, yet counts once.
    // In the case closed by White, the row's three has White at columns 4 and 9 and cannot become
    // a straight four, so only the column's three counts.
    const std::vector<ForbiddenCase> cases{
        {"two five points that flank no single four", boardWith({{7, 3}, {7, 5}, {7, 6}, {7, 9}}), at(7, 7),
         GomokuForbidden::doubleFour},
        {"one straight four", boardWith({{7, 4}, {7, 5}, {7, 6}}), at(7, 7), Forbidden{}},
        {"the centre's four neighbours", boardWith({{6, 7}, {8, 7}, {7, 6}, {7, 8}}), at(7, 7), GomokuForbidden::doubleThree},
        {"a four and a three", boardWith({{7, 4}, {7, 5}, {7, 6}, {6, 7}, {5, 7}}), at(7, 7), Forbidden{}},
        {"fours in two lines", boardWith({{7, 4}, {7, 5}, {7, 6}, {6, 7}, {5, 7}, {4, 7}}, {{7, 3}, {3, 7}}), at(7, 7),
         GomokuForbidden::doubleFour},
        {"exact five beside a double three", boardWith({{7, 3}, {7, 4}, {7, 5}, {7, 6}, {6, 7}, {5, 7}, {8, 8}, {9, 9}}),
         at(7, 7), Forbidden{}},
        {"a three closed by White", boardWith({{6, 7}, {8, 7}, {7, 6}, {7, 8}}, {{7, 9}, {7, 4}}), at(7, 7), Forbidden{}},
        {"far from any black stone", boardWith({{0, 0}}), at(7, 7), Forbidden{}},
        {"an occupied point", boardWith({{7, 7}, {6, 7}, {8, 7}, {7, 6}, {7, 8}}), at(7, 7), Forbidden{}},
    };
    for (const auto& c : cases) {
        // The function works on the board it is given, so each case runs on a copy, which is then
        // compared with the original to show that no trial stone stays behind.
        GomokuBoard board = c.board;
        EXPECT_EQ(gomokuForbiddenAt(board, GomokuRule::renju, kGomokuBlack, c.point), c.renju) << c.name;
        EXPECT_EQ(board, c.board) << c.name << ": the board is restored";
        EXPECT_EQ(gomokuForbiddenAt(board, GomokuRule::freestyle, kGomokuBlack, c.point), Forbidden{}) << c.name;
        EXPECT_EQ(gomokuForbiddenAt(board, GomokuRule::renju, kGomokuWhite, c.point), Forbidden{}) << c.name;
    }
}

TEST(GomokuRulesTest, AThreeWhoseStraightFourPointsAreForbiddenDoesNotCount)
{
    // Black at F8 and G8 with H8 make a three in row 7 whose straight-four points are E8 and I8; column 5
    // and H5-H7 give H8 a real second three down column 7.
    const GomokuBoard open = boardWith({{7, 5}, {7, 6}, {5, 7}, {6, 7}});
    GomokuBoard board = open;
    // Both threes can still grow into a straight four, the row through at(7, 4) or at(7, 8), so
    // two threes count.
    EXPECT_EQ(gomokuForbiddenAt(board, GomokuRule::renju, kGomokuBlack, at(7, 7)), GomokuForbidden::doubleThree);

    // Vertical stones make E8 and I8 overline points, so the row's three is no real three.
    const GomokuBoard blocked = boardWith({{7, 5}, {7, 6}, {5, 7}, {6, 7}, {5, 4}, {6, 4}, {8, 4}, {9, 4}, {10, 4},
                                           {5, 8}, {6, 8}, {8, 8}, {9, 8}, {10, 8}});
    board = blocked;
    // Column 4 holds rows 5, 6, 8, 9 and 10, so a stone in row 7 would join them into six, and
    // column 8 is built alike. With both growth points of the row forbidden only the column's
    // three is left, and H8 becomes allowed. The answer for one point thus depends on the answers
    // for others.
    EXPECT_EQ(gomokuForbiddenAt(board, GomokuRule::renju, kGomokuBlack, at(7, 4)), GomokuForbidden::overline);
    EXPECT_EQ(gomokuForbiddenAt(board, GomokuRule::renju, kGomokuBlack, at(7, 8)), GomokuForbidden::overline);
    EXPECT_EQ(gomokuForbiddenAt(board, GomokuRule::renju, kGomokuBlack, at(7, 7)), Forbidden{});
    EXPECT_EQ(board, blocked);
}

TEST(GomokuRulesTest, WinningLineOnABareBoard)
{
    // These are White's stones. The limit to exactly five binds Black alone, so the whole run of
    // seven is the line even under renju.
    const GomokuBoard board = boardWith({}, {{4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}});
    EXPECT_TRUE(gomokuWinningLine(board, GomokuRule::renju, at(9, 9)).empty());
    EXPECT_EQ(gomokuWinningLine(board, GomokuRule::renju, at(4, 4)),
              (std::vector<int>{at(4, 1), at(4, 2), at(4, 3), at(4, 4), at(4, 5), at(4, 6), at(4, 7)}));
    // A point off the board gives an empty line, as does an empty point.
    EXPECT_TRUE(gomokuWinningLine(board, GomokuRule::renju, -1).empty());
}

TEST(GomokuRulesTest, TheLastStoneDrawsOrWins)
{
    GomokuPosition position(GomokuRule::freestyle);
    // movesFor turns a finished board into a playable order with Black first, which needs 113
    // black and 112 white stones.
    const std::vector<int> moves = movesFor(testing::fullBoardWithoutFive());
    ASSERT_EQ(moves.size(), 225u);
    // Stops one stone short, so the draw can be seen to come with the last stone and not before.
    for (std::size_t i = 0; i + 1 < moves.size(); ++i) ASSERT_TRUE(position.play(moves[i])) << i;
    EXPECT_EQ(position.status(), GomokuStatus::playing);
    ASSERT_TRUE(position.play(moves.back()));
    EXPECT_EQ(position.status(), GomokuStatus::draw);
    EXPECT_EQ(position.winner(), 0);
    // Black placed the last stone, and the turn stays there after a draw just as after a win.
    EXPECT_EQ(position.toMove(), kGomokuBlack);
    EXPECT_TRUE(position.legalMoves().empty());

    // The same board with column 13 of rows 10 to 14 Black: Black's last stone, O1's neighbour N1, makes five.
    GomokuBoard board = testing::fullBoardWithoutFive();
    // Two points turn black and two turn white, so the counts stay at 113 and 112 and the stones
    // can still be played by turns.
    board[static_cast<std::size_t>(at(11, 13))] = kGomokuBlack;
    board[static_cast<std::size_t>(at(13, 13))] = kGomokuBlack;
    board[static_cast<std::size_t>(at(0, 0))] = kGomokuWhite;
    board[static_cast<std::size_t>(at(0, 1))] = kGomokuWhite;
    const std::vector<int> last = movesFor(board);
    ASSERT_EQ(last.size(), 225u);
    GomokuPosition full(GomokuRule::freestyle);
    for (std::size_t i = 0; i < last.size(); ++i) {
        // Checked before every stone, so the five can only be completed by the last one. The full
        // board must then count as won and not as drawn.
        ASSERT_EQ(full.status(), GomokuStatus::playing) << i;
        ASSERT_TRUE(full.play(last[i])) << i;
    }
    EXPECT_EQ(full.stones(), 225);
    EXPECT_EQ(full.status(), GomokuStatus::won);
    EXPECT_EQ(full.winLine(), (std::vector<int>{at(10, 13), at(11, 13), at(12, 13), at(13, 13), at(14, 13)}));
}

TEST(GomokuRulesTest, BlackPassesOnlyWhenEveryEmptyPointIsForbidden)
{
    // The one empty point left is H8, where a black stone would make an overline. Black has no
    // legal move but the game is not over, and this is when a pass is allowed.
    GomokuPosition position = GomokuPosition::fromMoves(GomokuRule::renju, movesFor(boardFromRows(testing::onlyOverlineLeftRows())));
    ASSERT_EQ(position.stones(), 224);
    ASSERT_EQ(position.toMove(), kGomokuBlack);
    EXPECT_EQ(position.forbiddenPoints(), std::vector<int>{at(7, 7)});
    EXPECT_TRUE(position.legalMoves().empty());
    EXPECT_TRUE(position.mustPass());
    const GomokuBoard before = position.board();
    ASSERT_TRUE(position.pass());
    EXPECT_EQ(position.moves().back(), kGomokuPass);
    EXPECT_EQ(position.toMove(), kGomokuWhite);
    EXPECT_FALSE(position.pass()) << "White never passes";
    // The pass is entry 224 of the record, but lastMove() skips it and gives the last stone, entry
    // 223.
    EXPECT_EQ(position.lastMove(), position.moves()[223]);

    // Undo takes back the pass alone: the record returns to 224 entries and no stone leaves the
    // board.
    position.undo();
    EXPECT_EQ(position.toMove(), kGomokuBlack);
    EXPECT_EQ(position.board(), before);
    EXPECT_EQ(position.moves().size(), 224u);

    ASSERT_TRUE(position.pass());
    // White may take the point that is closed to Black. It fills the board without making a five,
    // so the game is drawn.
    ASSERT_TRUE(position.play(at(7, 7)));
    EXPECT_EQ(position.status(), GomokuStatus::draw);

    // The same board under freestyle: Black simply plays the point.
    GomokuPosition freestyle = GomokuPosition::fromMoves(GomokuRule::freestyle, movesFor(before));
    EXPECT_FALSE(freestyle.mustPass());
    EXPECT_FALSE(freestyle.pass());
    EXPECT_TRUE(freestyle.play(at(7, 7)));
    // The line that is too long for Black under renju wins under freestyle, which is also why no
    // pass is allowed there.
    EXPECT_EQ(freestyle.status(), GomokuStatus::won);
}

TEST(GomokuRulesTest, PassIsRefusedWhileBlackHasAnAllowedPoint)
{
    GomokuPosition position(GomokuRule::renju);
    // Refused first for Black, who has allowed points, and after one stone for White, who may not
    // pass at all. Neither attempt may leave an entry in the record.
    EXPECT_FALSE(position.pass());
    ASSERT_TRUE(position.play(112));
    EXPECT_FALSE(position.pass());
    EXPECT_TRUE(position.moves() == std::vector<int>{112});
}

TEST(GomokuRulesTest, UndoRestoresTheRecord)
{
    GomokuPosition position(GomokuRule::freestyle);
    // On an empty record undo does nothing.
    position.undo();
    EXPECT_TRUE(position.moves().empty());
    EXPECT_EQ(position.toMove(), kGomokuBlack);

    playAlternately(position, {at(7, 0), at(7, 1), at(7, 2), at(7, 3), at(7, 4)}, {at(0, 0), at(0, 2), at(0, 4), at(0, 6)});
    ASSERT_EQ(position.status(), GomokuStatus::won);
    // Takes back the winning stone. The status, the winner and the line have to be reset along
    // with the board, and the last move is White's fourth stone again.
    position.undo();
    EXPECT_EQ(position.status(), GomokuStatus::playing);
    EXPECT_EQ(position.winner(), 0);
    EXPECT_TRUE(position.winLine().empty());
    EXPECT_EQ(position.toMove(), kGomokuBlack);
    EXPECT_EQ(position.stones(), 8);
    EXPECT_EQ(position.board()[static_cast<std::size_t>(at(7, 4))], kGomokuEmpty);
    EXPECT_EQ(position.lastMove(), at(0, 6));
}

TEST(GomokuRulesTest, ForbiddenCacheFollowsEveryChange)
{
    GomokuPosition position(GomokuRule::renju);
    playAlternately(position, {at(6, 7), at(8, 7), at(7, 6)}, {at(0, 0), at(0, 2), at(0, 4)});
    // With three neighbours in place H8 would make one open three, down column 7, and that is
    // allowed. This call also fills the cache, so the changes below have something stale to clear.
    EXPECT_TRUE(position.forbiddenPoints().empty());
    ASSERT_TRUE(position.play(at(7, 8)));
    EXPECT_TRUE(position.forbiddenPoints().empty()) << "White to move has none";
    // The position of Black's stones is unchanged, but the turn comes back to Black, so the empty
    // set found for White must not be reused.
    ASSERT_TRUE(position.play(at(0, 6)));
    EXPECT_EQ(position.forbiddenPoints(), std::vector<int>{at(7, 7)});
    EXPECT_FALSE(position.isLegal(at(7, 7)));
    // 225 points less eight stones and the one forbidden point leave 216.
    EXPECT_EQ(position.legalMoves().size(), 225u - 8u - 1u);
    // Two steps take back White's reply and Black's fourth neighbour. Black is to move again with
    // three neighbours on the board, and a cache that survived would still name H8.
    position.undo();
    position.undo();
    EXPECT_TRUE(position.forbiddenPoints().empty());
}

TEST(GomokuRulesTest, FromMovesRefusesWithTheMovesAccepted)
{
    struct Case {
        std::vector<int> moves;
        const char* message;
    };
    // The message names the refused move and lists only those accepted before it. The cases cover
    // an occupied point, 225 as the first index past the board, and negative numbers. In the last
    // one Black's neighbours 97, 127, 111 and 113 make 112 a double three.
    const std::vector<Case> cases{
        {{112, 112}, "Illegal move 112 after [112]"},
        {{112, 225}, "Illegal move 225 after [112]"},
        {{-2}, "Illegal move -2 after []"},
        {{112, -1}, "Illegal move -1 after [112]"},
        {{at(6, 7), 0, at(8, 7), 2, at(7, 6), 4, at(7, 8), 6, at(7, 7)},
         "Illegal move 112 after [97, 0, 127, 2, 111, 4, 113, 6]"},
    };
    for (const auto& c : cases) {
        // Reaching ADD_FAILURE means that the moves were accepted without an exception.
        try {
            (void)GomokuPosition::fromMoves(GomokuRule::renju, c.moves);
            ADD_FAILURE() << c.message;
        } catch (const ArgumentError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
    const GomokuPosition replayed = GomokuPosition::fromMoves(GomokuRule::freestyle, {112, 113, 97});
    EXPECT_EQ(replayed.toMove(), kGomokuWhite);
    EXPECT_EQ(replayed.lastMove(), 97);
}

} // namespace
} // namespace kavo::gomoku
