// The go room-state reader: defaults, seat stones, passes, choices, komi, counting and the ko point.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <vector>

#include "base/errors.h"
#include "games/go/go_server_view.h"

namespace kavo::go {
namespace {

TEST(GoServerViewTest, AnEmptyStateHasTheDefaults)
{
    const Json state = Json::object();
    const auto view = GoServerView::parse(state, 9);
    EXPECT_EQ(view.board().size(), 81u);
    EXPECT_EQ(view.stoneCount(), 0);
    // The index is the seat, the value its stone: 1 for Black, 2 for White.
    EXPECT_EQ(view.seatStones(), (std::array<int, 2>{1, 2}));
    EXPECT_DOUBLE_EQ(view.komi(), 6.5);
    EXPECT_EQ(view.handicap(), 0);
    EXPECT_EQ(view.lastPoint(), std::nullopt);
    EXPECT_FALSE(view.lastPass());
    EXPECT_EQ(view.choices(), std::nullopt);
    // No captures in the state is told apart from captures of zero, so a caller has to check
    // before reading the counts.
    EXPECT_EQ(view.captures().has_value(), false);
    EXPECT_FALSE(view.scoringRule());
    EXPECT_EQ(view.version(), 1);
    EXPECT_EQ(view.turnSeat(), 0);
    EXPECT_FALSE(view.playing());
    EXPECT_EQ(view.koPoint(), std::nullopt);
    // An unsupported size is the caller's mistake and raises ArgumentError; values of the wrong
    // kind in the state raise FormatError instead.
    EXPECT_THROW((void)GoServerView::parse(state, 25), ArgumentError);
}

TEST(GoServerViewTest, SeatStonesAndTheBoard)
{
    // A complete "seat_stones" pair settles the stones by itself. If one entry names no stone the
    // whole pair is dropped, so {"white", 0} falls back to the default {1, 2}.
    const std::pair<Json, std::array<int, 2>> cases[] = {
        {{{"white_seat", 1}}, {2, 1}},
        {{{"seat_stones", {"white", "black"}}, {"white_seat", 0}}, {2, 1}},
        {{{"seat_stones", {"white", 0}}}, {1, 2}},
    };
    for (const auto& [state, stones] : cases) EXPECT_EQ(GoServerView::parse(state, 9).seatStones(), stones) << state.dump();

    // 100 entries for 81 points: the surplus is ignored. The first three cells show that "b",
    // "black" and 1 all read as a black stone.
    Json board = Json::array_t(100, "w");
    board[0] = "b";
    board[1] = "black";
    board[2] = 1;
    const Json state{{"board", board}, {"white_seat", 1}};
    const auto view = GoServerView::parse(state, 9);
    EXPECT_EQ(view.stoneCount(), 81);
    EXPECT_EQ((std::vector<std::uint8_t>(view.board().begin(), view.board().begin() + 4)),
              (std::vector<std::uint8_t>{1, 1, 1, 2}));
    // Seats outside 0 and 1 do not fail: -1 answers like seat 0 and 5 like seat 1.
    EXPECT_EQ(view.stoneOfSeat(-1), 2);
    EXPECT_EQ(view.stoneOfSeat(5), 1);
    // A board that is too short leaves the remaining points empty.
    const Json shortBoard{{"board", {"b"}}};
    EXPECT_EQ(GoServerView::parse(shortBoard, 9).stoneCount(), 1);
}

// What is expected of one "last" entry. A missing point does not imply a pass, so both are stated;
// stone 0 means that the entry names no colour.
struct LastCase {
    Json last;
    std::optional<int> point;
    bool pass;
    int stone;
};

TEST(GoServerViewTest, LastMovesAndPasses)
{
    const LastCase cases[] = {
        {{{"stone", "white"}, {"kind", "pass"}}, std::nullopt, true, 2},
        {{{"stone", "b"}, {"col", 3}}, std::nullopt, true, 1},
        {{{"stone", 1}, {"row", 9}, {"col", 0}}, std::nullopt, false, 1},
        {{{"row", 2}, {"col", 3.5}}, 21, false, 0},
    };
    // A missing row reads as a pass, but row 9, given and off the board, yields neither point nor
    // pass. Column 3.5 is cut to 3, so row 2 gives 2 * 9 + 3 = 21.
    for (const LastCase& c : cases) {
        const Json state{{"last", c.last}};
        const auto view = GoServerView::parse(state, 9);
        EXPECT_EQ(view.lastPoint(), c.point) << c.last.dump();
        EXPECT_EQ(view.lastPass(), c.pass) << c.last.dump();
        EXPECT_EQ(view.lastStone(), c.stone) << c.last.dump();
    }
    // Captures are read even beside a pass, and they may be given as point numbers or as row and
    // column. 99 is off the board and dropped; row 0, column 1 becomes 1.
    const Json passWithCaptures{{"last", {{"kind", "pass"}, {"captured", {4, 99, {{"row", 0}, {"col", 1}}}}}}};
    EXPECT_EQ(GoServerView::parse(passWithCaptures, 9).lastCaptured(), (std::vector<int>{4, 1}));
}

TEST(GoServerViewTest, ChoicesKomiAndCounts)
{
    // These choices belong to marking dead stones, so they must not be offered as points to play
    // on.
    const Json other{{"choices", {1, 2}}, {"choice_kind", "dead"}};
    EXPECT_EQ(GoServerView::parse(other, 9).choices(), std::nullopt);
    // An empty list means that no point may be chosen, which differs from having no list at all.
    const Json empty{{"choices", Json::array()}};
    EXPECT_EQ(GoServerView::parse(empty, 9).choices(), std::vector<int>{});
    // The repeated 5 is kept once, and the order stays.
    const Json placed{{"choices", {5, 5, 7}}, {"choice_kind", "place"}};
    EXPECT_EQ(GoServerView::parse(placed, 9).choices(), (std::vector<int>{5, 7}));

    // The state's own komi wins, then the one under "scores", then 6.5. A top-level "x" is passed
    // over in favour of 7.5, whereas text under "scores" refuses the whole reading.
    const std::pair<Json, double> komis[] = {
        {{{"scores", {{"komi", 7.5}}}, {"komi", 0.5}}, 0.5},
        {{{"scores", {{"komi", 7.5}}}}, 7.5},
        {{{"scores", Json::object()}}, 6.5},
        {{{"scores", {{"komi", 7.5}}}, {"komi", "x"}}, 7.5},
    };
    for (const auto& [state, komi] : komis) EXPECT_DOUBLE_EQ(GoServerView::parse(state, 9).komi(), komi) << state.dump();

    // 3.9 is cut to 3. A null "move_count" counts as present but has no value, which matters
    // because the ko reading asks for its presence. White's missing captures read as 0.
    const Json counts{{"handicap", 3.9}, {"move_count", nullptr}, {"captures", {{"black", 4}}}, {"clock", {{"server_now", 1e12}}}};
    const auto view = GoServerView::parse(counts, 13);
    EXPECT_EQ(view.handicap(), 3);
    EXPECT_TRUE(view.hasMoveCount());
    EXPECT_EQ(view.moveCount(), std::nullopt);
    ASSERT_TRUE(view.captures().has_value());
    EXPECT_EQ(view.captures()->black, 4);
    EXPECT_EQ(view.captures()->white, 0);
    EXPECT_EQ(view.serverNow(), 1000000000000);
}

TEST(GoServerViewTest, TheCountingPhase)
{
    // The key alone, even with null, tells that the room uses the counting rule; the phase is open
    // once it holds an object.
    const Json closed{{"scoring", nullptr}, {"status", "playing"}};
    const auto rule = GoServerView::parse(closed, 9);
    EXPECT_TRUE(rule.scoringRule());
    EXPECT_FALSE(rule.inScoring());

    const Json open{{"scoring", Json::object()}, {"status", "playing"}};
    const auto running = GoServerView::parse(open, 9);
    EXPECT_TRUE(running.inScoring());
    EXPECT_TRUE(running.dead().empty());
    EXPECT_EQ(running.accepted(), (std::array<bool, 2>{false, false}));

    // A finished count stays readable though the phase is over. "x" and the second 3 are dropped,
    // 80 is the last point of the board, the number 1 does not pass for an accepted true, and 5.5
    // is cut to 5.
    const Json done{{"status", "won"}, {"reason", "territory"},
                    {"scoring", {{"dead", {3, "x", 3, 80}}, {"accepted", {true, 1}}, {"deadline_at", 5.5}, {"result", "timeout"}}}};
    const auto counted = GoServerView::parse(done, 9);
    EXPECT_TRUE(counted.counted());
    EXPECT_FALSE(counted.inScoring());
    EXPECT_EQ(counted.dead(), (std::vector<int>{3, 80}));
    EXPECT_EQ(counted.accepted(), (std::array<bool, 2>{true, false}));
    EXPECT_EQ(counted.deadlineAt(), 5);
    EXPECT_EQ(counted.scoringResult(), "timeout");
}

TEST(GoServerViewTest, WrongKindsRefuseTheWholeReading)
{
    // Each state has one field of the wrong JSON type. Such a field refuses the whole reading and
    // is not replaced by a default, unlike a number that is merely off the board.
    for (const Json& state : {Json{{"white_seat", "1"}}, Json{{"last", {{"row", "1"}}}}, Json{{"scores", {{"komi", "6"}}}},
                              Json{{"move_count", "3"}}, Json{{"handicap", true}}, Json{{"captures", {{"white", "2"}}}},
                              Json{{"scoring", {{"deadline_at", "now"}}}}, Json{{"scoring", {{"result", 1}}}},
                              Json{{"clock", {{"server_now", "1"}}}}}) {
        EXPECT_THROW((void)GoServerView::parse(state, 9), FormatError) << state.dump();
    }
    // The expectation spans parse() and counted(), so it holds whichever of them refuses the
    // numeric reason.
    const Json state{{"reason", 3}, {"status", "won"}};
    EXPECT_THROW((void)GoServerView::parse(state, 9).counted(), FormatError);
}

TEST(GoServerViewTest, APointEntryThatDoesNotReadIsDroppedAndTheOthersKept)
{
    // Text as a row would refuse the reading in "last" itself; inside a list of points it costs
    // just that entry.
    const Json bad{{"row", "x"}, {"col", 2}};
    const Json state{{"status", "playing"},
                     {"last", {{"stone", "w"}, {"row", 1}, {"col", 1}, {"captured", {bad, {{"row", 0}, {"col", 1}}}}}},
                     {"choices", {4, bad, {{"row", 2}, {"col", true}}, {{"row", 1}, {"col", 0}}}},
                     {"scoring", {{"dead", {bad, 80, {{"row", nullptr}, {"col", 1}}}}}}};
    const auto view = GoServerView::parse(state, 9);
    EXPECT_EQ(view.lastCaptured(), std::vector<int>{1});
    // true is not taken as column 1, so the third entry goes too; row 1, column 0 gives 9.
    EXPECT_EQ(view.choices(), (std::vector<int>{4, 9}));
    EXPECT_EQ(view.dead(), std::vector<int>{80});
    EXPECT_EQ(view.lastPoint(), 10);
    EXPECT_EQ(view.pointOf(bad), std::nullopt);
}

// On 9 x 9: white captured a black stone at 10 by playing at 11, where it stands alone with one liberty
// (black at 2, 12 and 20 around it) - a ko shape. Point 10 is empty again.
Json koState(bool tight)
{
    Json board = Json::array_t(81, 0);
    board[11] = "w";
    board[2] = "b";
    board[12] = "b";
    board[20] = "b";
    // Together with the stone at 11 these enclose point 10, whose neighbours are 1, 9, 11 and 19.
    // Black could retake there only by capturing 11, which is what makes it a ko.
    board[1] = "w";
    board[9] = "w";
    board[19] = "w";
    if (!tight) board[2] = 0; // the stone at 11 then has two liberties
    return Json{{"status", "playing"}, {"board", board},
                {"last", {{"stone", "w"}, {"row", 1}, {"col", 2}, {"captured", {10}}}}};
}

TEST(GoServerViewTest, KoWithAndWithoutTheMoveCount)
{
    const Json loose = koState(false);
    EXPECT_EQ(GoServerView::parse(loose, 9).koPoint(), 10); // without "move_count" the shape is not looked at

    Json strict = koState(true);
    // The presence of the count turns on the check of the shape, and here 11 has 10 as its one
    // liberty.
    strict["move_count"] = 12;
    EXPECT_EQ(GoServerView::parse(strict, 9).koPoint(), 10);

    // With 2 empty as well, a black stone on 10 would not capture 11, so nothing is forbidden.
    Json twoLiberties = koState(false);
    twoLiberties["move_count"] = 12;
    EXPECT_EQ(GoServerView::parse(twoLiberties, 9).koPoint(), std::nullopt);

    Json allowed = koState(true);
    allowed["move_count"] = 12;
    // The list of choices outranks the shape: if it offers 10, the point is not shown as a ko.
    allowed["choices"] = {10, 30};
    EXPECT_EQ(GoServerView::parse(allowed, 9).koPoint(), std::nullopt);

    Json refilled = koState(true);
    // A ko point has to be empty; a stone there means that the position has moved on.
    refilled["board"][10] = "b";
    EXPECT_EQ(GoServerView::parse(refilled, 9).koPoint(), std::nullopt);

    // While dead stones are being marked nobody plays, so the same shape yields no ko; the
    // finished game below is treated alike.
    Json counting = koState(true);
    counting["scoring"] = Json::object();
    EXPECT_EQ(GoServerView::parse(counting, 9).koPoint(), std::nullopt);

    Json over = koState(true);
    over["status"] = "won";
    EXPECT_EQ(GoServerView::parse(over, 9).koPoint(), std::nullopt);
}

} // namespace
} // namespace kavo::go
