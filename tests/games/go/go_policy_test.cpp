// The playout policy, the 3 x 3 shape table and the ladder reader.
#include "games/go/go_patterns.h"
#include "games/go/go_position.h"
#include "games/go/go_search.h"

#include "go_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

using namespace kavo::go;
using kavo::games::GoPlayoutRng;
using kavo::go::testing::cells;
using kavo::go::testing::playoutBoard;

namespace {

int policyCell(const GoPlayoutBoard& board, int row, int col) { return board.cellOf(row * board.size + col); }

// The cells the policy answers on a board over many seeds.
std::set<int> answers(const GoPlayoutBoard& start, int seeds = 300)
{
    std::set<int> seen;
    const GoPosition empty(start.size);
    for (int seed = 1; seed <= seeds; ++seed) {
        GoSearch search(empty, GoPlayoutRng(static_cast<std::uint64_t>(seed)));
        GoPlayoutBoard board = start;
        seen.insert(GoSearchProbe::playoutMove(search, board));
    }
    return seen;
}

TEST(GoPatterns, PatternOneMatchesInBothColourings)
{
    const auto& table = goPattern3Table();
    // ring8 order: NW, N, NE, W, E, SW, S, SE, each colour * 4^k.
    auto code = [](std::initializer_list<int> colours) {
        int value = 0;
        int weight = 1;
        for (int c : colours) {
            value += c * weight;
            weight *= 4;
        }
        return value;
    };
    EXPECT_EQ(table[static_cast<std::size_t>(code({1, 2, 1, 0, 0, 0, 0, 0}))], 1);
    EXPECT_EQ(table[static_cast<std::size_t>(code({1, 2, 1, 0, 0, 3, 3, 3}))], 1);
    EXPECT_EQ(table[static_cast<std::size_t>(code({2, 1, 2, 0, 0, 1, 2, 0}))], 1);
    // The pattern turned a quarter: the column NE, E, SE.
    EXPECT_EQ(table[static_cast<std::size_t>(code({0, 0, 1, 0, 2, 0, 0, 1}))], 1);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(&goPattern3Table(), &table);
}

TEST(GoPolicy, AfterAPassTheMoveIsRandom)
{
    // On an empty board the first random candidate is taken, so only one draw is made.
    for (std::uint64_t seed : {3u, 4u, 5u}) {
        GoSearch search(GoPosition(9), GoPlayoutRng(seed));
        GoPlayoutBoard board(9);
        GoPlayoutRng copy(seed);
        EXPECT_EQ(GoSearchProbe::playoutMove(search, board), board.emptyList[copy.next() % 81]);
    }
}

TEST(GoPolicy, NeverFillsAnOwnEyeNorTheKoCellNorSelfAtariOfTwoStones)
{
    // Black to move after White's last move at (3, 4). (0, 6) is a black eye; (0, 0) would leave the black
    // pair in atari; the ko policyCell (6, 2) would retake two stones, which the board allows.
    const GoCells stones = cells({".XO..X.", ".O....X", ".......", "....O..", ".......", "XX.....", "OO....."});
    GoPlayoutBoard board = playoutBoard(7, stones);
    board.lastMove = policyCell(board, 3, 4);
    board.koCell = policyCell(board, 6, 2);
    ASSERT_TRUE(board.isLegal(board.koCell));
    const std::set<int> seen = answers(board);
    EXPECT_EQ(seen.count(policyCell(board, 0, 6)), 0u);
    EXPECT_EQ(seen.count(policyCell(board, 0, 0)), 0u);
    EXPECT_EQ(seen.count(policyCell(board, 6, 2)), 0u);
    EXPECT_GT(seen.size(), 10u);

    // Without White's stone on (1, 1) the corner point is a plain extension and gets played.
    GoCells open = stones;
    open[8] = kGoEmpty;
    GoPlayoutBoard opened = playoutBoard(7, open);
    opened.lastMove = policyCell(opened, 3, 4);
    EXPECT_EQ(answers(opened).count(policyCell(opened, 0, 0)), 1u);
}

TEST(GoPolicy, AnEdgeEyeWithOneEnemyDiagonalIsPlayed)
{
    // (0, 1) on the top edge has a white diagonal on (1, 0): no eye.
    GoPlayoutBoard board = playoutBoard(5, cells({"X.X..", "OX...", ".....", ".....", "....."}));
    EXPECT_FALSE(board.isOwnEye(policyCell(board, 0, 1), kGoBlack));
    EXPECT_EQ(answers(board).count(policyCell(board, 0, 1)), 1u);
}

TEST(GoPolicy, TacticsCaptureTheLastMoveInAtari)
{
    // White's last stone on (2, 2) stands in atari; its liberty (3, 2) captures it.
    GoPlayoutBoard board = playoutBoard(7, cells({".......", "..X....", ".XOX...", ".......", ".......", ".......",
                                                  "......."}));
    board.lastMove = policyCell(board, 2, 2);
    GoSearch search(GoPosition(7), GoPlayoutRng(9));
    EXPECT_EQ(GoSearchProbe::tactical(search, board), policyCell(board, 3, 2));
}

TEST(GoPolicy, EscapesAreOfferedOnlyWhenTheyReachTwoLiberties)
{
    // White's last move on (1, 2) puts the black stone on (1, 1) in atari; running to (2, 1) reaches two
    // liberties in the open, but not inside White's net.
    GoPlayoutBoard open = playoutBoard(7, cells({".O.....", "OXO....", ".......", ".......", ".......", ".......",
                                                 "......."}));
    open.lastMove = policyCell(open, 1, 2);
    GoSearch search(GoPosition(7), GoPlayoutRng(9));
    EXPECT_EQ(GoSearchProbe::tactical(search, open), policyCell(open, 2, 1));

    GoPlayoutBoard net = playoutBoard(7, cells({".O.....", "OXO....", "O.O....", ".O.....", ".......", ".......",
                                                "......."}));
    net.lastMove = policyCell(net, 1, 2);
    EXPECT_EQ(GoSearchProbe::tactical(search, net), 0);
}

TEST(GoPolicy, PlayoutsEndAtTwoPassesOrTheMoveLimit)
{
    GoSearch search(GoPosition(9), GoPlayoutRng(17));
    GoPlayoutBoard board(9);
    const int end = GoSearchProbe::playout(search, board, 0);
    EXPECT_LE(end, 3 * 81);
    EXPECT_TRUE(board.passes >= 2 || end == 3 * 81);
}

// B D8 (12), W (20), B (11), W (72), B (19), W (73), B (29): White's stone on (2, 2) is in atari and
// runs to (2, 3), where it has two liberties with Black to move.
const std::vector<int> kLadder{12, 20, 11, 72, 19, 73, 29, 21};

TEST(GoLadder, AChainRunningTowardsAnEmptyCornerDies)
{
    const GoPosition position = GoPosition::fromMoves(9, kLadder);
    GoSearch search(position, GoPlayoutRng(1));
    EXPECT_EQ(search.ladderAttack(21), 22);
}

TEST(GoLadder, AStoneOnThePathLetsTheChainEscape)
{
    // White's stone on (6, 6) in place of (8, 1) breaks the ladder.
    std::vector<int> moves = kLadder;
    moves[5] = 60;
    const GoPosition position = GoPosition::fromMoves(9, moves);
    GoSearch search(position, GoPlayoutRng(1));
    EXPECT_EQ(search.ladderAttack(21), std::nullopt);
}

int at(const char* name) { return *goParsePoint(9, name); }

// White to move on nine lines, White barred from retaking the ko when one is named.
GoPosition whiteToMove(std::initializer_list<const char*> rows, const char* ko = nullptr)
{
    return GoPosition::setup(9, cells(rows), ko != nullptr ? at(ko) : -1, kGoWhite, 6.5);
}

TEST(GoLadder, CapturesTheLadderMeetsAreReadOn)
{
    struct Case {
        const char* what;
        GoPosition position;
        const char* chain;
        std::optional<int> attack;
    };
    const std::vector<Case> cases{
        {"taking A1 on the way gains one liberty, and C1 catches the chain all the same",
         whiteToMove({".......XO", "XX.......", "......O..", ".OO.X..X.", "XO.X..XX.", "...X.XOX.", "XO.OX..O.",
                      ".X.X.O...", "O..O..O.."}),
         "A5", at("A6")},
        {"taking B9 leaves the chain on two liberties, and B7 catches it",
         whiteToMove({"XO.OXXXXO", "XXOO...OO", "..OXXOOOO", ".OOOX.OXX", "XO.X.XXXX", ".XXXXXOX.", "X.X.XXOOX",
                      "OXXXOO...", "O.XOO.OOO"}),
         "A9", at("A7")},
        {"White's J8 thrown in on the way is taken and retaken, and the chain dies",
         whiteToMove({".OOXOOX.O", "X......X.", "XO.X.XOOX", ".X..OO...", "XXO...O.X", "XXO.OXOO.", ".X.XXO.XO",
                      "X.XO.OX.O", "O..OXXXO."}),
         "F7", at("E7")},
        {"the first atari on C1 stands in atari itself, and Black's taking it does not save the chain",
         whiteToMove({"XXXXOO..X", ".OX.XXX.O", "OXXXXXOOO", "OXOOOO.OX", "X.XX.OO.X", "XXOOXXXXX", "OXOOOXXX.",
                      "OXOOXXOOX", "OO.O.OO.X"}),
         "C4", at("C1")},
        {"the atari on A4 takes A5 and stands in a ko the chain may not retake at once",
         whiteToMove({"..OOXXXOX", "X.OOXXOOX", "O.OXXOX.X", "XXO.OOXOO", "OX.O.XXO.", ".OXXXXOOX", "OOXXXXOOX",
                      ".OXXXXOOO", ".X..XOO.O"}),
         "B4", at("A4")},
        {"after B7 the chain takes B9 in a ko White may not retake at once, and lives",
         whiteToMove({"XO.OXXXX.", "XXOOOXX..", "..OXX....", "OOOOX..XX", "XOOX.XXXX", ".XXXXXOX.", "X.X.XXOOX",
                      "XXXXOOX.O", ".XXOO.OOO"}),
         "A9", std::nullopt},
        {"White to move may not retake the ko on J9, and J4 lets the chain out",
         whiteToMove({"O.OOX.OX.", "OOOOOOOOX", "OXXXOXOOX", "OXX.XXXOX", "OXXXXXOXX", ".OXX.XOO.", "OXOXX.XOO",
                      "O.OX.XXOO", "OXOXX.XO."},
                     "J9"),
         "J8", std::nullopt},
    };
    for (const Case& c : cases) {
        GoSearch search(c.position, GoPlayoutRng(1));
        EXPECT_EQ(search.ladderAttack(at(c.chain)), c.attack) << c.what;
    }
}

TEST(GoLadder, AnExtensionMetByAnAtariThrownInIsCaught)
{
    // White's A1-A2 runs to A3; Black's A4 stands in atari, White takes it on B4 and is chased up the edge.
    const GoPosition position = whiteToMove({"OOX..O.XX", "O.......X", "...O.X...", "...O..X..", "O....XOX.",
                                             "..X..X.O.", "..X..O.XO", "OXO.XO...", "OX.X..O.X"});
    GoSearch search(position, GoPlayoutRng(1));
    EXPECT_TRUE(GoSearchProbe::ladderAfterExtend(search, at("A3"), kGoWhite));
}

} // namespace
