// The draughts room-state reader and the matching of the server's boards to moves.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <vector>

#include "base/errors.h"
#include "draughts_test_support.h"
#include "games/draughts/draughts_move_match.h"
#include "games/draughts/draughts_server_view.h"

namespace kavo::draughts {
namespace {

using namespace testing;

// Hand-written JSON goes through DraughtsServerView::parse, and the tests check the board codes,
// seat colours, last hop, move targets and running chain it yields. The second group works the
// other way: draughtsAfterHops plays part of a generated capture, and draughtsMatchMove has to
// recover the move and the hop count from the two boards. Squares are row times board size plus
// column, so (4, 5) is 45 on the 10 x 10 board and 37 on an 8 x 8 one. Malformed fields are
// expected to read as absent or empty instead of making the parse throw.
constexpr DraughtsVariant kInternational = DraughtsVariant::international;
constexpr DraughtsVariant kEnglish = DraughtsVariant::english;
constexpr DraughtsVariant kRussian = DraughtsVariant::russian;

TEST(DraughtsServerViewTest, BoardIsCutAndUnknownCodesAreEmpty)
{
    // The international board has 100 squares, so the last 20 of these 120 cells must be cut off.
    Json board = Json::array_t(120, "w");
    board[1] = nullptr;
    board[3] = "x";
    board[5] = "b";
    const Json state{{"board", board}};
    const auto view = DraughtsServerView::parse(state, kInternational);
    EXPECT_EQ(view.board().size(), 100u);
    EXPECT_EQ(view.board()[1], 0);
    EXPECT_EQ(view.board()[3], 0);
    EXPECT_EQ(view.board()[5], B);
    // The count holds kings first, then men: 100 kept cells less the overwritten 1, 3 and 5 leave
    // 97 white men.
    EXPECT_EQ(view.countOf(W), (DraughtsCount{0, 97}));
    EXPECT_EQ(view.countOf(B), (DraughtsCount{0, 1}));
}

TEST(DraughtsServerViewTest, KingsMarkOnlyOccupiedSquares)
{
    Json board = Json::array_t(100, nullptr);
    board[90] = "w";
    board[1] = "b";
    // The object names 9 * 10 + 0 = 90. The number 1.5 is cut to 1 and crowns the black man there,
    // 3 points at an empty square and must not create a piece, and 100 lies just past the last
    // square.
    const Json state{{"board", board}, {"kings", {{{"row", 9}, {"col", 0}}, 3, 1.5, 100, "x", {{"row", "1"}, {"col", 0}}}}};
    const auto view = DraughtsServerView::parse(state, kInternational);
    EXPECT_EQ(view.board()[90], WK);
    EXPECT_EQ(view.board()[1], BK);
    EXPECT_EQ(view.board()[3], 0);
    EXPECT_EQ(view.countOf(W), (DraughtsCount{1, 0}));
}

struct SeatCase {
    DraughtsVariant variant;
    Json state;
    std::array<int, 2> colours;
};

TEST(DraughtsServerViewTest, SeatColoursPerVariant)
{
    // With English rules the seat named by "white_seat" ends up with black, with international
    // rules it gets white. A missing field reads as seat 0, which gives {B, W} and {W, B}. The
    // "seat_stones" list is enough on its own, as the Russian row shows.
    const SeatCase cases[] = {
        {kEnglish, {{"white_seat", 0}}, {B, W}},
        {kEnglish, Json::object(), {B, W}},
        {kEnglish, {{"white_seat", 1}}, {W, B}},
        {kInternational, {{"white_seat", 1}}, {B, W}},
        {kInternational, Json::object(), {W, B}},
        {kInternational, {{"seat_stones", {"b", "red"}}, {"white_seat", 1}}, {B, W}},
        {kRussian, {{"seat_stones", {"b", "w"}}}, {B, W}},
        // A "white_seat" that is no number reads as absent.
        {kEnglish, {{"white_seat", "1"}}, {B, W}},
    };
    for (const SeatCase& c : cases) {
        EXPECT_EQ(DraughtsServerView::parse(c.state, c.variant).seatColors(), c.colours) << c.state.dump();
    }
    const Json state{{"white_seat", 1}, {"winner", "0"}};
    const auto view = DraughtsServerView::parse(state, kEnglish);
    // Seat numbers outside 0 and 1 go to the nearer seat: -1 reads as seat 0, which is white here,
    // and 4 as seat 1. A winner given as text counts as no winner.
    EXPECT_EQ(view.colorOfSeat(-1), W);
    EXPECT_EQ(view.colorOfSeat(4), B);
    EXPECT_EQ(view.winnerSeat(), std::nullopt);
}

TEST(DraughtsServerViewTest, TheLastHop)
{
    // The landing square is 4 * 10 + 5 = 45 and the first captured entry 5 * 10 + 4 = 54; the 7
    // after it is ignored. The flag "crowned" is text, not a boolean, so it must read as false.
    const Json full{{"last", {{"row", 4}, {"col", 5}, {"from", 63}, {"stone", "w"}, {"captured", {{{"row", 5}, {"col", 4}}, 7}},
                              {"capturedWasKing", true}, {"crowned", "yes"}}}};
    const auto view = DraughtsServerView::parse(full, kInternational);
    ASSERT_TRUE(view.last().has_value());
    EXPECT_EQ(view.last()->from, 63);
    EXPECT_EQ(view.last()->to, 45);
    EXPECT_EQ(view.last()->color, W);
    EXPECT_EQ(view.last()->captured, 54);
    EXPECT_TRUE(view.last()->capturedWasKing);
    EXPECT_FALSE(view.last()->crowned);

    // Without a numeric row, column and origin there is no hop at all, and a bare square number is
    // not enough either.
    for (const Json& last : {Json{{"row", 4}, {"col", 5}}, Json{{"row", 4}, {"col", 5}, {"from", "63"}},
                             Json{{"row", "4"}, {"col", 5}, {"from", 63}}, Json(45)}) {
        const Json state{{"last", last}};
        EXPECT_FALSE(DraughtsServerView::parse(state, kInternational).last().has_value()) << last.dump();
    }
    // An unreadable capture does not discard the hop: it stays, with -1 for the captured square.
    const Json noCapture{{"last", {{"row", 4}, {"col", 5}, {"from", 56}, {"captured", {"x"}}}}};
    EXPECT_EQ(DraughtsServerView::parse(noCapture, kInternational).last()->captured, -1);
}

TEST(DraughtsServerViewTest, MoveTargets)
{
    const Json none = Json::object();
    // An absent list must stay distinguishable from a list that offers no moves, hence the empty
    // optional.
    EXPECT_FALSE(DraughtsServerView::parse(none, kEnglish).moveTargets().has_value());
    // On 8 x 8, (5, 0) is 40 and its target (4, 1) is 33, while target 99 is off the board and
    // dropped. Square 42 keeps its empty target list, but the entry without "targets" and the one
    // on row 9 add no key.
    const Json state{{"move_targets",
                      {{{"row", 5}, {"col", 0}, {"targets", {{{"row", 4}, {"col", 1}}, 99}}},
                       {{"row", 5}, {"col", 2}, {"targets", Json::array()}},
                       {{"row", 5}, {"col", 4}},
                       {{"row", 9}, {"col", 4}, {"targets", {1}}},
                       42}}};
    const auto view = DraughtsServerView::parse(state, kEnglish);
    ASSERT_TRUE(view.moveTargets().has_value());
    EXPECT_EQ(*view.moveTargets(), (DraughtsMoveTargets{{40, {33}}, {42, {}}}));
}

TEST(DraughtsServerViewTest, AChainGoesOnWhileTheCapturerIsToMove)
{
    // Seat 1 plays white and is to move, and white made the last capture, so the chain continues
    // from the landing square 45.
    Json state{{"status", "playing"}, {"turn", 1}, {"seat_stones", {"b", "w"}},
               {"last", {{"row", 4}, {"col", 5}, {"from", 63}, {"stone", "w"}, {"captured", {54}}}}};
    EXPECT_EQ(DraughtsServerView::parse(state, kInternational).chainAt(), 45);
    // With black to move the capturer's turn is over, so no square is bound.
    state["turn"] = 0;
    EXPECT_EQ(DraughtsServerView::parse(state, kInternational).chainAt(), -1);
    state["turn"] = 1;
    // A hop that took nothing starts no chain, even though the same side is to move.
    state["last"].erase("captured");
    EXPECT_EQ(DraughtsServerView::parse(state, kInternational).chainAt(), -1);
    state["status"] = "won";
    EXPECT_EQ(DraughtsServerView::parse(state, kInternational).chainAt(), -1);
}

TEST(DraughtsMoveMatchTest, HopsCrownWhereTheVariantSays)
{
    // A white man takes at (1, 2), reaches the far row at (0, 3) and takes on at (1, 4).
    const DraughtsBoard board = boardOf(kRussian, {{2, 1, W}, {1, 2, B}, {1, 4, BK}});
    // From 17 the man jumps 10 to land on 3, then jumps 12 to land on 21. The move's own crowning
    // flag is false, yet the Russian king must appear after the first hop and remain one at 21;
    // the Brazilian man only passes through the far row and stays a man.
    const DraughtsMove move{17, {3, 21}, {10, 12}, false};
    const DraughtsBoard russianHop = draughtsAfterHops(kRussian, board, move, 1);
    EXPECT_EQ(russianHop[3], WK);
    EXPECT_EQ(russianHop[10], 0);
    EXPECT_EQ(russianHop[12], BK);
    EXPECT_EQ(russianHop[17], 0);
    EXPECT_EQ(draughtsAfterHops(kRussian, board, move, 2)[21], WK);
    EXPECT_EQ(draughtsAfterHops(DraughtsVariant::brazilian, board, move, 1)[3], W);
    EXPECT_EQ(draughtsAfterHops(DraughtsVariant::brazilian, board, move, 2)[21], W);
    // A plain step onto the far row crowns.
    const DraughtsBoard step = boardOf(kEnglish, {{1, 2, W}});
    EXPECT_EQ(draughtsAfterHops(kEnglish, step, DraughtsMove{10, {1}, {}, true}, 1)[1], WK);
    EXPECT_EQ(board, boardOf(kRussian, {{2, 1, W}, {1, 2, B}, {1, 4, BK}}));
}

TEST(DraughtsMoveMatchTest, TheLongestExplainingPrefixWins)
{
    // Black has one capture: from 72 over 83 to 94, back over 85 to 76, then over 87 to 98. Each
    // hop gives a different board, so a match can tell the three prefixes apart.
    const DraughtsBoard start = boardOf(kInternational, {{7, 2, B}, {8, 3, W}, {8, 5, W}, {8, 7, W}});
    // The generator gets its own copy, so start stays the reference for the matches below.
    DraughtsBoard generated = start;
    const std::vector<DraughtsMove> moves = DraughtsMoveGen::of(kInternational).generate(generated, B);
    ASSERT_EQ(moves.size(), 1u);
    const DraughtsMove& capture = moves.front();
    ASSERT_EQ(capture.path.size(), 3u);

    for (int hops = 1; hops <= 3; ++hops) {
        const auto match = draughtsMatchMove(kInternational, start, B, draughtsAfterHops(kInternational, start, capture, hops), 1);
        ASSERT_TRUE(match.has_value()) << hops;
        EXPECT_EQ(match->hops, hops);
        EXPECT_TRUE(match->move.samePath(capture));
    }
    const DraughtsBoard twoHops = draughtsAfterHops(kInternational, start, capture, 2);
    // The last argument is the least number of hops to accept: two hops on the board cannot
    // satisfy a minimum of three. An unchanged board and the wrong side to move explain nothing
    // either.
    EXPECT_FALSE(draughtsMatchMove(kInternational, start, B, twoHops, 3).has_value());
    EXPECT_FALSE(draughtsMatchMove(kInternational, start, B, start, 1).has_value());
    EXPECT_FALSE(draughtsMatchMove(kInternational, start, W, twoHops, 1).has_value());
}

TEST(DraughtsMoveMatchTest, EqualPrefixesGoToTheMoveGeneratedFirst)
{
    // Both ways round the diamond end on the same board.
    const DraughtsBoard start = diamond();
    DraughtsBoard generated = start;
    const std::vector<DraughtsMove> moves = DraughtsMoveGen::of(kRussian).generate(generated, W);
    ASSERT_EQ(moves.size(), 2u);
    // After four hops the king is back on its start square and the four men are gone, whichever
    // way it went, so the board alone cannot tell the moves apart.
    const DraughtsBoard after = draughtsAfterHops(kRussian, start, moves[1], 4);
    ASSERT_EQ(after, draughtsAfterHops(kRussian, start, moves[0], 4));
    const auto match = draughtsMatchMove(kRussian, start, W, after, 1);
    ASSERT_TRUE(match.has_value());
    EXPECT_TRUE(match->move.samePath(moves[0]));
    EXPECT_EQ(match->hops, 4);
    // The first hop only of the second way round is that move's.
    const auto partial = draughtsMatchMove(kRussian, start, W, draughtsAfterHops(kRussian, start, moves[1], 1), 1);
    ASSERT_TRUE(partial.has_value());
    // After one hop the two ways differ in which man is missing, so generation order no longer
    // decides.
    EXPECT_TRUE(partial->move.samePath(moves[1]));
    EXPECT_EQ(partial->hops, 1);
}

TEST(DraughtsMoveMatchTest, BoardsThatAreNoBoardsOfTheVariantExplainNothing)
{
    // The piece on (0, 0) stands on a square whose row and column add up to an even number,
    // whereas play uses the odd ones. The second check passes ten cells where the variant needs
    // 64.
    DraughtsBoard light = boardOf(kEnglish, {{0, 0, W}, {5, 0, W}});
    EXPECT_FALSE(draughtsMatchMove(kEnglish, light, W, light, 1).has_value());
    EXPECT_FALSE(draughtsMatchMove(kEnglish, DraughtsBoard(10, 0), W, DraughtsBoard(10, 0), 1).has_value());
}

} // namespace
} // namespace kavo::draughts
