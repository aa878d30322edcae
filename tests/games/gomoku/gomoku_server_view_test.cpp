// Reading online gomoku room states: cells, seat stones, points, choices, lines, forbidden points,
// malformed values, and the four test of the move cue.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "games/gomoku/gomoku_server_view.h"
#include "gomoku_test_boards.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kavo::gomoku {
namespace {

using testing::at;
using testing::boardWith;

// The board as a room sends it: "black", "white" and null.
Json boardJson(const GomokuBoard& board)
{
    Json list = Json::array();
    // Entries go in point order, so the list index is the point number. A default-built Json is
    // null, which stands for an empty point.
    for (const std::uint8_t c : board) list.push_back(c == kGomokuBlack ? Json("black") : c == kGomokuWhite ? Json("white") : Json());
    return list;
}

// The state is taken by value, so a shared one such as renjuTurn stays unchanged, and a "board"
// already present is replaced. The state must be a map or null, because a text key cannot be set
// on a list or a plain value.
Json withBoard(Json state, const GomokuBoard& board)
{
    state["board"] = boardJson(board);
    return state;
}

// Black around the centre on all four sides: the centre would make two open threes.
const GomokuBoard& crossAroundCentre()
{
    // Black stands on points 97, 127, 111 and 113, all touching point 112. A stone there gives
    // three in column 7 and three in row 7 at once. Four stones of each colour give the count of 8
    // that the cases expect.
    static const GomokuBoard board = boardWith({{6, 7}, {8, 7}, {7, 6}, {7, 8}}, {{0, 0}, {0, 2}, {0, 4}, {14, 14}});
    return board;
}

// Builds the forbidden list expected when the server offers a single choice: each empty point that
// is not offered. On crossAroundCentre with the centre kept, that is 225 - 8 - 1 = 216 points.
// They come out in ascending order, which matters because the vectors are compared element by
// element.
std::vector<int> emptyPointsExcept(const GomokuBoard& board, int kept)
{
    std::vector<int> points;
    for (int p = 0; p < kGomokuPoints; ++p) {
        if (board[static_cast<std::size_t>(p)] == kGomokuEmpty && p != kept) points.push_back(p);
    }
    return points;
}

// Five black stones along row 7 from column 3, with two white ones elsewhere.
const GomokuBoard& blackFive()
{
    // White has four on a diagonal, one short of a five, so Black's row is the only line to find.
    // The nine stones match the expected count.
    static const GomokuBoard board = boardWith({{7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    return board;
}

// Points 108 to 112 in ascending order. The order is part of the check: with the last move at 110,
// in the middle, the line is still expected from its left end.
const std::vector<int> kFiveLine{at(7, 3), at(7, 4), at(7, 5), at(7, 6), at(7, 7)};

// What a reading answers; each case names only what differs from an empty state.
struct Reading {
    int stones = 0;
    // Indexed by seat, holding the stone that seat plays. Without seat information, seat 0 is
    // Black.
    std::array<int, 2> seats{kGomokuBlack, kGomokuWhite};
    std::optional<int> last;
    // No value means the state gave no usable choices, while an empty set means it gave an empty
    // list. The cases tell the two apart, so they must not be merged.
    std::optional<std::set<int>> choices;
    std::vector<int> line;      // winningLineFor(freestyle)
    std::vector<int> forbidden; // forbiddenPoints(renju)

    // The setters return a reference so that they chain on a temporary Reading{}. The result must
    // be copied within the same expression, as the case table does, because the temporary ends
    // with it.
    Reading& withStones(int n) { stones = n; return *this; }
    Reading& withSeatZeroWhite() { seats = {kGomokuWhite, kGomokuBlack}; return *this; }
    Reading& withLast(int p) { last = p; return *this; }
    Reading& withChoices(std::set<int> points) { choices = std::move(points); return *this; }
    Reading& withLine(std::vector<int> points) { line = std::move(points); return *this; }
    Reading& withForbidden(std::vector<int> points) { forbidden = std::move(points); return *this; }
};

struct ReadingCase {
    const char* name;
    Json state;
    Reading expected;
};

TEST(GomokuServerViewTest, ReadsRoomStates)
{
    // No seat stones are given, so turn 0 falls to seat 0 with its default black stone.
    const Json renjuTurn = Json::parse(R"({"status": "playing", "turn": 0})");
    Json longBoard = Json::array();
    // The first 225 entries are null and the other 75 black, so a reader that went past the board
    // would count 75 stones instead of 0.
    for (int i = 0; i < 300; ++i) longBoard.push_back(i < kGomokuPoints ? Json() : Json("black"));

    // Numbers lose their fraction: white_seat 1.5 reads as 1 and last 17.9 as 17. List entries
    // that name no point are dropped singly, so the choices 2, (0, 1), 2, 300, -1 and "a" leave
    // {1, 2}. A winning_line sent by the server is taken without a length check, hence three
    // points in the last case. Choices replace the forbidden-point analysis only when at least one
    // is offered.
    const ReadingCase cases[] = {
        {"empty state", Json::object(), Reading{}},
        {"a state that is no map", Json::array({1, 2}), Reading{}},
        {"only the first 225 board entries", {{"board", longBoard}}, Reading{}},
        {"stone spellings",
         Json::parse(R"({"board": ["b", 1, "black", "w", 2, "white", 0, 3, "x", true, [1], {"row": 0}]})"),
         Reading{}.withStones(6)},
        {"a board that is no list", Json::parse(R"({"board": "black"})"), Reading{}},
        {"seat stones white and black", Json::parse(R"({"seat_stones": ["white", "black"]})"),
         Reading{}.withSeatZeroWhite()},
        {"seat stones with an empty one fall back to white_seat",
         Json::parse(R"({"seat_stones": ["white", ""], "white_seat": 0})"), Reading{}},
        {"seat stones of three entries fall back to white_seat",
         Json::parse(R"({"seat_stones": ["white", "black", "white"], "white_seat": 1})"), Reading{}.withSeatZeroWhite()},
        {"white_seat 1", Json::parse(R"({"white_seat": 1.5})"), Reading{}.withSeatZeroWhite()},
        {"white_seat 2", Json::parse(R"({"white_seat": 2})"), Reading{}},
        {"last column 15 is no point", Json::parse(R"({"last": {"row": 3, "col": 15}})"), Reading{}},
        {"last 225 is no point", Json::parse(R"({"last": 225})"), Reading{}},
        {"last 17.9 is point 17", Json::parse(R"({"last": 17.9})"), Reading{}.withLast(17)},
        {"last as a map", Json::parse(R"({"last": {"row": 3, "col": 4}})"), Reading{}.withLast(at(3, 4))},
        {"last as a text is no point", Json::parse(R"({"last": "D12"})"), Reading{}},
        {"choices of a swap are not read", Json::parse(R"({"choices": [1, 2], "choice_kind": "swap"})"), Reading{}},
        {"choices of a null kind are read, invalid ones dropped",
         Json::parse(R"({"choices": [2, {"row": 0, "col": 1}, 2, 300, -1, "a"], "choice_kind": null})"),
         Reading{}.withChoices({1, 2})},
        {"choices of a placement", Json::parse(R"({"choices": [], "choice_kind": "place"})"), Reading{}.withChoices({})},
        {"choices that are no list", Json::parse(R"({"choices": 5})"), Reading{}},
        {"renju, black to move: the analysis decides", withBoard(renjuTurn, crossAroundCentre()),
         Reading{}.withStones(8).withForbidden({kGomokuCentre})},
        {"renju, black to move, choices only the centre",
         withBoard(Json::parse(R"({"status": "playing", "turn": 0, "choices": [112]})"), crossAroundCentre()),
         Reading{}.withStones(8).withChoices({kGomokuCentre}).withForbidden(emptyPointsExcept(crossAroundCentre(), kGomokuCentre))},
        {"renju, black to move, empty choices: the analysis decides",
         withBoard(Json::parse(R"({"status": "playing", "turn": 0, "choices": []})"), crossAroundCentre()),
         Reading{}.withStones(8).withChoices({}).withForbidden({kGomokuCentre})},
        {"renju, white to move", withBoard(Json::parse(R"({"status": "playing", "turn": 1})"), crossAroundCentre()),
         Reading{}.withStones(8)},
        {"renju, black to move in a finished game",
         withBoard(Json::parse(R"({"status": "won", "turn": 0, "reason": "resign"})"), crossAroundCentre()),
         Reading{}.withStones(8)},
        {"won by resigning shows no line",
         withBoard(Json::parse(R"({"status": "won", "reason": "resign", "last": 52})"), blackFive()),
         Reading{}.withStones(9).withLast(52)},
        {"won on the board: the line through the last move",
         withBoard(Json::parse(R"({"status": "won", "last": {"row": 7, "col": 5}})"), blackFive()),
         Reading{}.withStones(9).withLast(at(7, 5)).withLine(kFiveLine)},
        {"won by a line without a last move: the first line found",
         withBoard(Json::parse(R"({"status": "won", "reason": "line"})"), blackFive()),
         Reading{}.withStones(9).withLine(kFiveLine)},
        {"a drawn game shows no line", withBoard(Json::parse(R"({"status": "draw"})"), blackFive()), Reading{}.withStones(9)},
        {"the server's line, invalid points dropped",
         Json::parse(R"({"status": "won", "winning_line": [3, {"row": 0, "col": 4}, 225, "x", 5]})"),
         Reading{}.withLine({3, 4, 5})},
    };
    for (const ReadingCase& c : cases) {
        // The expectations below do not stop the loop, so the trace names the case in each failure
        // message.
        SCOPED_TRACE(c.name);
        const GomokuServerView view = GomokuServerView::parse(c.state);
        EXPECT_EQ(view.stoneCount(), c.expected.stones);
        EXPECT_EQ(view.seatStones(), c.expected.seats);
        EXPECT_EQ(view.last(), c.expected.last);
        EXPECT_EQ(view.choices(), c.expected.choices);
        EXPECT_EQ(view.winningLineFor(GomokuRule::freestyle), c.expected.line);
        EXPECT_EQ(view.forbiddenPoints(GomokuRule::renju), c.expected.forbidden);
        // Holds even where choices leave one point open: the state offering only the centre has
        // 216 forbidden points under renju and none under freestyle.
        EXPECT_TRUE(view.forbiddenPoints(GomokuRule::freestyle).empty());
    }
}

TEST(GomokuServerViewTest, StatusQuestions)
{
    // An empty map pins the default of each question. A missing status is neither playing nor a
    // draw.
    const GomokuServerView fresh = GomokuServerView::parse(Json::object());
    EXPECT_EQ(fresh.version(), 1);
    EXPECT_EQ(fresh.turnSeat(), 0);
    EXPECT_EQ(fresh.turnStone(), kGomokuBlack);
    EXPECT_EQ(fresh.winnerSeat(), std::nullopt);
    EXPECT_EQ(fresh.reason(), std::nullopt);
    EXPECT_EQ(fresh.drawOffer(), std::nullopt);
    EXPECT_FALSE(fresh.canPass());
    EXPECT_FALSE(fresh.playing());
    EXPECT_FALSE(fresh.draw());

    const GomokuServerView view = GomokuServerView::parse(Json::parse(
        R"({"v": 2.9, "turn": 1, "winner": 0, "reason": "timeout", "draw_offer": 1, "can_pass": true, "status": "draw",
            "seat_stones": ["white", "black"]})"));
    EXPECT_EQ(view.version(), 2);
    EXPECT_EQ(view.turnSeat(), 1);
    // Seat 1 is to move and seat_stones gives White to seat 0, so the stone is black. With the
    // default seats it would be white.
    EXPECT_EQ(view.turnStone(), kGomokuBlack);
    // Seat 0 as winner must stay distinct from no winner, which is why the answer is an optional.
    EXPECT_EQ(view.winnerSeat(), 0);
    EXPECT_EQ(view.reason(), "timeout");
    EXPECT_EQ(view.drawOffer(), 1);
    EXPECT_TRUE(view.canPass());
    EXPECT_TRUE(view.draw());
    // Seats outside 0..1 read the nearest seat's stone.
    EXPECT_EQ(view.stoneOfSeat(-3), kGomokuWhite);
    EXPECT_EQ(view.stoneOfSeat(7), kGomokuBlack);

    // Only exactly true passes; a number beyond int still names no real seat.
    const GomokuServerView odd = GomokuServerView::parse(Json::parse(R"({"can_pass": 1, "turn": 1e15, "status": 3})"));
    EXPECT_FALSE(odd.canPass());
    // Only the range is pinned, because 1e15 does not fit a 32-bit int and the exact value read is
    // left open.
    EXPECT_GT(odd.turnSeat(), 1);
    // Seat 1 is the nearest real seat, and by default it plays White.
    EXPECT_EQ(odd.turnStone(), kGomokuWhite);
    // A status of the wrong type reads as not playing instead of throwing, unlike a numeric reason
    // in the next test.
    EXPECT_FALSE(odd.playing());
}

TEST(GomokuServerViewTest, WronglyTypedValuesAreMalformed)
{
    // A map with a coordinate of the wrong type throws, whereas a last move or list entry that is
    // plain text is merely no point, as the reading cases show. Size matters too: 1e30 is rejected
    // as a version, though 1e15 passes as a turn.
    for (const char* json : {
             R"({"v": "2"})", R"({"turn": "1"})", R"({"winner": true})", R"({"draw_offer": [1]})", R"({"reason": 5})",
             R"({"white_seat": "1"})", R"({"v": 1e30})", R"({"last": {"row": "3", "col": 4}})",
             R"({"winning_line": [1, {"row": 1, "col": [2]}]})", R"({"choices": [{"row": 1, "col": {}}]})",
         }) {
        EXPECT_THROW((void)GomokuServerView::parse(Json::parse(json)), FormatError) << json;
    }
    // Null is a missing value, and "seat_stones" that decide leave "white_seat" unread.
    EXPECT_NO_THROW((void)GomokuServerView::parse(Json::parse(R"({"v": null, "reason": null, "last": {"row": null}})")));
    // The text "x" would throw if it were read, as "1" does above. The short spellings "b" and "w"
    // are enough to decide the seats.
    EXPECT_NO_THROW((void)GomokuServerView::parse(Json::parse(R"({"seat_stones": ["b", "w"], "white_seat": "x"})")));
}

struct FourCase {
    const char* name;
    GomokuBoard cells;
    GomokuRule rule;
    int stone;
    // The point already carries a stone of the colour asked about: the question is whether that
    // stone is part of a four, not whether playing there would make one.
    int point;
    bool four;
};

TEST(GomokuServerViewTest, MakesFour)
{
    // Black on columns 1..4 and 6 of row 7, White on column 0: only column 5 would complete it, as six.
    const GomokuBoard sixOnly = boardWith({{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 6}}, {{7, 0}});
    // A four here needs one more stone to win. The broken diagonal lacks only (5, 5), and the edge
    // column only (4, 0). The open three needs two more stones, and with White on columns 0 and 5
    // no five fits between them.
    const FourCase cases[] = {
        {"four in a row", boardWith({{7, 3}, {7, 4}, {7, 5}, {7, 6}}), GomokuRule::freestyle, kGomokuBlack, at(7, 6), true},
        {"a broken four", boardWith({{3, 3}, {4, 4}, {6, 6}, {7, 7}}), GomokuRule::renju, kGomokuBlack, at(7, 7), true},
        {"an open three", boardWith({{7, 4}, {7, 5}, {7, 6}}), GomokuRule::freestyle, kGomokuBlack, at(7, 6), false},
        {"six in freestyle", sixOnly, GomokuRule::freestyle, kGomokuBlack, at(7, 4), true},
        {"six is no win for renju black", sixOnly, GomokuRule::renju, kGomokuBlack, at(7, 4), false},
        {"four blocked at both ends", boardWith({{7, 1}, {7, 2}, {7, 3}, {7, 4}}, {{7, 0}, {7, 5}}), GomokuRule::freestyle,
         kGomokuBlack, at(7, 4), false},
        {"white four on the edge", boardWith({}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}), GomokuRule::renju, kGomokuWhite, at(0, 0), true},
    };
    for (const FourCase& c : cases) {
        EXPECT_EQ(gomokuMakesFour(c.cells, c.rule, c.stone, c.point), c.four) << c.name;
    }
}

} // namespace
} // namespace kavo::gomoku
