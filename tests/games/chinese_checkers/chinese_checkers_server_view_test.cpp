// Reading Chinese checkers room states of both formats, their signatures, and the moves inferred between
// two boards.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "games/chinese_checkers/chinese_checkers_geo.h"
#include "games/chinese_checkers/chinese_checkers_server_view.h"

#include <string>
#include <vector>

namespace kavo::chinese_checkers {
namespace {

// Inverse of ccIndex: a hole number is row times 17 plus column, so hole 148 becomes row 8, column
// 12.
Json pointJson(int hole) { return {{"row", hole / kCcGrid}, {"col", hole % kCcGrid}}; }

// A legacy board: "black" on the given holes, "white" on the others, null elsewhere.
Json legacyBoard(const std::vector<int>& black, const std::vector<int>& white)
{
    // The array is filled to its full 289 entries first, so the colour lines below write by index
    // to entries that exist. White is written last and would win a hole listed in both vectors.
    Json board = Json::array();
    for (int hole = 0; hole < kCcCells; ++hole) board.push_back(nullptr);
    for (const int hole : black) board[static_cast<std::size_t>(hole)] = "black";
    for (const int hole : white) board[static_cast<std::size_t>(hole)] = "white";
    return board;
}

// Reads the text as viewer 0. The text must carry its own "v" key, since a state without one is
// read as the legacy version 1.
CcServerView v3(const char* json) { return CcServerView::parse(Json::parse(json), 0); }

// A board entry counts only as a known colour name in a string. Everything else, whether an
// unknown word, a number, a boolean or null, becomes -1, and the result has exactly 289 holes
// however many entries were sent.
TEST(CcServerViewTest, BoardEntries)
{
    Json board = Json::array({"red", "blocked", 5, "teal", "white", nullptr, true});
    while (board.size() < 300) board.push_back(nullptr);
    // Index 288 is the last hole and index 289 the first one past the board. "green" is a colour
    // the reader knows, so it is dropped for its position alone.
    board[288] = "black";
    board[289] = "green";
    const CcServerView view = CcServerView::parse({{"board", board}}, 0);
    ASSERT_EQ(view.board.size(), 289u);
    EXPECT_EQ((std::vector<int>(view.board.begin(), view.board.begin() + 7)), (std::vector<int>{0, -1, -1, -1, 7, -1, -1}));
    EXPECT_EQ(view.board[288], 6);
    // The three marbles are holes 0, 4 and 288; a higher count would mean that one of the odd
    // entries was taken for a colour.
    EXPECT_EQ(std::count_if(view.board.begin(), view.board.end(), [](int c) { return c >= 0; }), 3);

    // A short board is padded rather than refused: one entry is read and the other 288 holes stay
    // empty.
    const CcServerView shortBoard = CcServerView::parse(Json::parse(R"({"v": 3, "board": ["purple"]})"), 0);
    EXPECT_EQ(shortBoard.board[0], 5);
    EXPECT_EQ(std::count(shortBoard.board.begin(), shortBoard.board.end(), -1), 288);
}

TEST(CcServerViewTest, LegacyDefaults)
{
    // An empty object must still give a usable two-seat view. Black (6) sits in camp 0 and white
    // (7) in camp 3, and each per-seat list already has two entries, so callers can index it by
    // seat.
    const CcServerView view = CcServerView::parse(Json::object(), 0);
    EXPECT_EQ(view.version, 1);
    EXPECT_TRUE(view.legacy());
    EXPECT_EQ(view.players, 2);
    EXPECT_EQ(view.seatCamps, (std::vector<int>{0, 3}));
    EXPECT_EQ(view.seatColors, (std::vector<int>{6, 7}));
    EXPECT_EQ(view.status, "playing");
    EXPECT_EQ(view.turn, std::nullopt);
    EXPECT_EQ(view.moveLimit, 0);
    EXPECT_EQ(view.round, 1);
    EXPECT_EQ(view.bots, (std::vector<bool>{false, false}));
    EXPECT_EQ(view.rematch, (std::vector<bool>{false, false}));
    EXPECT_FALSE(view.ranking.has_value());
    EXPECT_FALSE(view.moveTargets.has_value());
    EXPECT_EQ(view.progress, (std::vector<CcProgress>{{}, {}}));

    // "seat_stones" swaps camps and colours together, so seat 0 gets camp 3 with colour 7. A
    // "moves" array is read as its length, here 3, and the third "rematch" entry falls away
    // because there are two seats.
    const CcServerView white = CcServerView::parse(
        Json::parse(R"({"seat_stones": ["white", "black"], "status": "draw", "moves": [1, 2, 3], "clock": {"left": [5, 6]},
                        "draw_offer": 1, "rematch": [false, true, true]})"), 0);
    EXPECT_EQ(white.seatCamps, (std::vector<int>{3, 0}));
    EXPECT_EQ(white.seatColors, (std::vector<int>{7, 6}));
    EXPECT_EQ(white.status, "draw");
    EXPECT_EQ(white.moves, 3);
    EXPECT_EQ(white.drawOffer, 1);
    EXPECT_EQ(white.rematch, (std::vector<bool>{false, true}));
    ASSERT_TRUE(white.clock.has_value());
    EXPECT_EQ((*white.clock)["left"], Json::parse("[5, 6]"));
}

// The legacy format has no list of finishers here, so the reader derives one from the winner. A
// seat that won by timeout or resignation has not brought its marbles home and must not be listed.
TEST(CcServerViewTest, LegacyFinishing)
{
    struct Case {
        const char* json;
        std::vector<int> finished;
    };
    // Only the status "won" with a valid winner and a reason other than "timeout" or "resign"
    // fills the list; a missing reason counts as finishing. "over" is also shown as "won", but
    // leaves the list empty.
    const Case cases[] = {
        {R"({"status": "won", "winner": 1, "reason": "timeout"})", {}},
        {R"({"status": "won", "winner": 1, "reason": "resign"})", {}},
        {R"({"status": "won", "winner": 1, "reason": "camp"})", {1}},
        {R"({"status": "won", "winner": 1})", {1}},
        {R"({"status": "over", "winner": 1})", {}},
        {R"({"status": "won", "winner": 2})", {}}, // no such seat
    };
    for (const Case& c : cases) {
        const CcServerView view = CcServerView::parse(Json::parse(c.json), 0);
        EXPECT_EQ(view.finished, c.finished) << c.json;
        // The rank is the 1-based place in the finished list, so {1} gives seat 1 rank 1. A seat
        // found there is no longer racing, which is why both checks hang on the same expectation.
        EXPECT_EQ(view.finishRank(1), c.finished.empty() ? std::nullopt : std::optional<int>(1)) << c.json;
        EXPECT_EQ(view.racing(1), c.finished.empty()) << c.json;
        EXPECT_EQ(view.status, "won") << c.json;
    }
}

TEST(CcServerViewTest, LegacyMoveTargetsAndLastMove)
{
    const CcGeo& geo = CcGeo::instance();
    const std::vector<int> black = geo.camps[0];
    const std::vector<int> white = geo.camps[3];
    Json state = {{"board", legacyBoard(black, white)}, {"turn", 0}, {"status", "playing"}};

    // Without a list the reader searches every black marble itself.
    const CcServerView own = CcServerView::parse(state, 0);
    ASSERT_TRUE(own.moveTargets.has_value());
    // The search works on colour names per hole, not on the JSON board, so the same position is
    // built a second time here to get the expected reach independently of the view.
    std::vector<std::string> names(kCcCells);
    for (const int hole : black) names[static_cast<std::size_t>(hole)] = "black";
    for (const int hole : white) names[static_cast<std::size_t>(hole)] = "white";
    std::size_t movable = 0;
    for (const int hole : black) {
        const CcReach reach = ccLegacyReach(names, hole);
        // Marbles that cannot move get no entry in the view's map, so they are left out of the
        // count that its size is compared with below.
        if (reach.empty()) continue;
        ++movable;
        ASSERT_TRUE(own.moveTargets->contains(hole));
        EXPECT_EQ(own.moveTargets->at(hole).size(), reach.size());
    }
    EXPECT_EQ(own.moveTargets->size(), movable);
    // Guards the loop above: if no marble could move, it would have compared nothing and still
    // passed.
    EXPECT_GT(movable, 0u);

    // Not the viewer's turn: nothing, even when the server sends targets.
    const int marble = black.back();
    const CcReach reach = ccLegacyReach(names, marble);
    ASSERT_FALSE(reach.empty());
    // The first entry mixes a reachable hole, a hole that need not be in reach and an unreadable
    // value. The second has no readable target at all, so the whole entry goes and one marble
    // remains in the map.
    state["move_targets"] = Json::array({{{"row", marble / kCcGrid}, {"col", marble % kCcGrid},
                                          {"targets", Json::array({pointJson(reach.back().to), pointJson(kCcCentre),
                                                                   Json("x")})}},
                                         {{"row", 1}, {"col", 1}, {"targets", Json::array({Json("x")})}}});
    EXPECT_FALSE(CcServerView::parse(state, 1).moveTargets.has_value());
    const CcServerView sent = CcServerView::parse(state, 0);
    ASSERT_TRUE(sent.moveTargets.has_value());
    ASSERT_EQ(sent.moveTargets->size(), 1u);
    const auto& targets = sent.moveTargets->at(marble);
    // Legacy targets arrive without paths. For a hole the local search also reaches, the view
    // takes over the path found there, so both sources describe the move alike.
    EXPECT_EQ(targets.at(reach.back().to), reach.back().path);
    EXPECT_EQ(targets.at(kCcCentre), std::vector<int>{kCcCentre}); // not in reach: the plain target
    // A finished game offers nothing.
    state["status"] = "won";
    EXPECT_FALSE(CcServerView::parse(state, 0).moveTargets.has_value());

    // A chain of two hops from 144 over 145 and 147 lands on 148; the path is found by replaying it backwards.
    Json hop = {{"board", legacyBoard({148}, {145, 147})},
                {"last", {{"row", 8}, {"col", 12}, {"from", {{"row", 8}, {"col", 8}}}}}};
    // The board shows the position after the move: the marble already stands on 148. It went from
    // 144 over 145 to 146, then over 147 to 148. The path lists the landings without the start,
    // hence {146, 148}.
    const CcServerView hopped = CcServerView::parse(hop, 0);
    ASSERT_TRUE(hopped.last.has_value());
    // The legacy "last" names no seat; it follows from the colour of the marble on the landing
    // hole, black for seat 0 here and white for seat 1 below.
    EXPECT_EQ(hopped.last->seat, 0);
    EXPECT_EQ(hopped.last->from, 144);
    EXPECT_EQ(hopped.last->to, 148);
    EXPECT_EQ(hopped.last->path, (std::vector<int>{146, 148}));
    EXPECT_FALSE(hopped.last->automatic);
    // A white marble that reached a hole no move leads to: its seat, and the plain path.
    hop["board"] = legacyBoard({}, {150});
    hop["last"] = {{"row", 8}, {"col", 14}, {"from", {{"row", 0}, {"col", 12}}}};
    const CcServerView jumped = CcServerView::parse(hop, 0);
    ASSERT_TRUE(jumped.last.has_value());
    EXPECT_EQ(jumped.last->seat, 1);
    EXPECT_EQ(jumped.last->path, std::vector<int>{150});
    // Without a "from" point there is no move to show, so the whole last move is absent rather
    // than half filled.
    hop["last"] = {{"row", 8}, {"col", 14}};
    EXPECT_FALSE(CcServerView::parse(hop, 0).last.has_value());
}

TEST(CcServerViewTest, LegacyProgress)
{
    const CcGeo& geo = CcGeo::instance();
    // Seat 0 starts in camp 0 and heads for the opposite camp 3, so a black marble in camp 3
    // counts as home. For seat 1 the two camps change roles.
    const int inGoal = geo.camps[3].front();
    const CcServerView view = CcServerView::parse({{"board", legacyBoard({inGoal, kCcCentre}, {geo.camps[0].front()})}}, 0);
    EXPECT_EQ(view.progress[0].inCamp, 1);
    // The distance sums over all marbles of the seat, those already in the goal camp included,
    // each measured to the apex of that camp.
    EXPECT_EQ(view.progress[0].distance, geo.toApex[3][inGoal] + geo.toApex[3][kCcCentre]);
    EXPECT_EQ(view.progress[1].inCamp, 1);
    EXPECT_EQ(view.progress[1].distance, geo.toApex[0][geo.camps[0].front()]);
}

TEST(CcServerViewTest, Version3Defaults)
{
    // Five players is not a table the reader accepts, so it falls back to two. Unlike the legacy
    // format, colours default to the camp numbers (0 and 3, not 6 and 7) and the move limit to 300
    // instead of 0.
    const CcServerView view = v3(R"({"v": 3, "players": 5})");
    EXPECT_FALSE(view.legacy());
    EXPECT_EQ(view.players, 2);
    EXPECT_EQ(view.seatCamps, (std::vector<int>{0, 3}));
    EXPECT_EQ(view.seatColors, (std::vector<int>{0, 3}));
    EXPECT_EQ(view.moveLimit, 300);
    EXPECT_EQ(view.round, 1);
    EXPECT_EQ(view.status, "playing");
    EXPECT_FALSE(view.moveTargets.has_value());
    EXPECT_FALSE(view.ranking.has_value());
    EXPECT_FALSE(view.clock.has_value());

    // Fractions are cut, not rounded: version 3.5 reads 3 and 12.9 moves read 12. Flags must be
    // real booleans, so the 1 in "bots" is false, and short flag lists are filled with false up to
    // six seats. The deadline does not fit 32 bits.
    const CcServerView six = v3(R"({"v": 3.5, "players": 6, "status": "ended", "moves": 12.9, "move_limit": 50,
        "deadline_at": 1700000000123, "server_now": "soon", "bots": [true, 1, true], "trusted": [false, true],
        "round": 2, "reason": 7})");
    EXPECT_EQ(six.version, 3);
    EXPECT_EQ(six.seatCamps, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(six.status, "won");
    EXPECT_EQ(six.moves, 12);
    EXPECT_EQ(six.moveLimit, 50);
    EXPECT_EQ(six.deadlineAt, INT64_C(1700000000123));
    EXPECT_EQ(six.serverNow, std::nullopt);
    EXPECT_EQ(six.bots, (std::vector<bool>{true, false, true, false, false, false}));
    EXPECT_EQ(six.trusted, (std::vector<bool>{false, true, false, false, false, false}));
    EXPECT_EQ(six.round, 2);
    EXPECT_EQ(six.reason, std::nullopt);
    EXPECT_EQ(six.progress.size(), 6u);
}

// One version 3 table with the camps and colours expected for it; the text leaves out "v", which
// the loop adds.
struct SeatCase {
    const char* json;
    std::vector<int> camps;
    std::vector<int> colors;
};

TEST(CcServerViewTest, Version3CampsAndColours)
{
    // Both lists are taken whole or not at all. Unusable entries are skipped first, then one value
    // per seat must remain: [1, "x", 4] still gives two camps, while ["blue", 3, "orange"] leaves
    // two colours for three seats and falls back to the camp numbers.
    const SeatCase cases[] = {
        {R"({"players": 3, "seat_colors": ["red", "teal", "blue"]})", {0, 2, 4}, {0, 2, 4}},
        {R"({"players": 3, "seat_colors": ["red", "blue"]})", {0, 2, 4}, {0, 2, 4}},
        {R"({"players": 3, "seat_colors": ["blue", "white", "orange"]})", {0, 2, 4}, {4, 7, 1}},
        {R"({"players": 3, "seat_colors": ["blue", 3, "orange"]})", {0, 2, 4}, {0, 2, 4}},
        {R"({"players": 2, "seat_camps": [1, 4.2]})", {1, 4}, {1, 4}},
        {R"({"players": 2, "seat_camps": [1, "x", 4]})", {1, 4}, {1, 4}},
        {R"({"players": 2, "seat_camps": [1, 4, 2]})", {0, 3}, {0, 3}},
        // Camps off the star or given twice would index the board's camp tables wrongly.
        {R"({"players": 2, "seat_camps": [0, 7]})", {0, 3}, {0, 3}},
        {R"({"players": 2, "seat_camps": [-1, 3]})", {0, 3}, {0, 3}},
        {R"({"players": 4, "seat_camps": [0, 1, 1, 4]})", {0, 1, 3, 4}, {0, 1, 3, 4}},
    };
    for (const SeatCase& c : cases) {
        Json state = Json::parse(c.json);
        // Without this key the rows would be read as legacy states, where the seats come from
        // "seat_stones".
        state["v"] = 3;
        const CcServerView view = CcServerView::parse(state, 0);
        EXPECT_EQ(view.seatCamps, c.camps) << c.json;
        EXPECT_EQ(view.seatColors, c.colors) << c.json;
    }
}

TEST(CcServerViewTest, Version3SeatsOutsideTheTableAreDropped)
{
    // Three players make 0 to 2 the valid seats. Bad seats are dropped one by one from the lists,
    // but a bad seat in "last" discards the whole move, since it could not be credited to anyone.
    const CcServerView view = v3(R"({"v": 3, "players": 3, "turn": 3, "winner": -1, "finished": [2, 5, "1", 0, -2],
        "retired": [9, 1],
        "last": {"from": {"row": 4, "col": 4}, "to": {"row": 5, "col": 4}, "seat": 3},
        "ranking": [{"seat": 2, "rank": 1, "state": "finished"}, {"seat": 7}, {"rank": 3}, 4,
                    {"seat": 1, "in_camp": 4, "distance": 30}],
        "progress": [{"seat": 4, "in_camp": 9}, {"seat": 1, "in_camp": 2, "distance": 40}, {"seat": 1, "in_camp": 3}]})");
    EXPECT_EQ(view.turn, std::nullopt);
    EXPECT_EQ(view.winner, std::nullopt);
    EXPECT_EQ(view.finished, (std::vector<int>{2, 0}));
    EXPECT_EQ(view.retired, (std::vector<int>{1}));
    EXPECT_FALSE(view.last.has_value());
    ASSERT_TRUE(view.ranking.has_value());
    // Five entries come in and three stay: seat 7 is outside the table and the bare 4 is no
    // object.
    ASSERT_EQ(view.ranking->size(), 3u);
    EXPECT_EQ((*view.ranking)[0].seat, 2);
    EXPECT_EQ((*view.ranking)[0].state, "finished");
    EXPECT_EQ((*view.ranking)[1].seat, 0); // no seat reads seat 0
    EXPECT_EQ((*view.ranking)[1].place, 3);
    EXPECT_EQ((*view.ranking)[1].state, "active");
    EXPECT_EQ((*view.ranking)[2].inCamp, 4);
    EXPECT_EQ((*view.ranking)[2].distance, 30);
    // Seat 1 is listed twice and the later entry replaces the earlier one completely: the camp
    // count is 3, and the distance is 0 rather than the 40 sent before.
    EXPECT_EQ(view.progress, (std::vector<CcProgress>{{}, {3, 0}, {}}));
    // The order of the finished list is the ranking: after filtering it is {2, 0}, so seat 0 came
    // second. Seat 1 has no rank yet is not racing either, because it retired.
    EXPECT_EQ(view.finishRank(0), 2);
    EXPECT_EQ(view.finishRank(1), std::nullopt);
    EXPECT_FALSE(view.racing(1));
    EXPECT_FALSE(view.racing(0));

    // The counterpart with valid seats: 2 is the highest seat of three, and a winner of 0.7 is cut
    // to seat 0.
    const CcServerView inside = v3(R"({"v": 3, "players": 3, "turn": 2, "winner": 0.7,
        "last": {"from": {"row": 4, "col": 4}, "to": {"row": 5, "col": 4}, "seat": 2, "auto": true,
                 "path": [{"row": 5, "col": 4}]}})");
    EXPECT_EQ(inside.turn, 2);
    EXPECT_EQ(inside.winner, 0);
    ASSERT_TRUE(inside.last.has_value());
    EXPECT_EQ(inside.last->seat, 2);
    EXPECT_TRUE(inside.last->automatic);
    EXPECT_EQ(inside.last->path, std::vector<int>{ccIndex(5, 4)});
}

TEST(CcServerViewTest, Version3TargetsAndLastPaths)
{
    const int from = ccIndex(4, 4);
    const int step = ccIndex(5, 4);
    const int far = ccIndex(6, 4);
    Json state = Json::parse(R"({"v": 3})");
    // A sent path is kept only if its last point is the target itself; otherwise the target alone
    // becomes the path. Points off the 17 by 17 grid are skipped, and a marble left without
    // targets, or whose "targets" is no array, gets no entry.
    state["move_targets"] = Json::array({
        {{"row", 4}, {"col", 4}, {"targets", Json::array({
            {{"row", 5}, {"col", 4}, {"path", Json::array({pointJson(far)})}},             // ends elsewhere
            {{"row", 6}, {"col", 4}, {"path", Json::array({pointJson(step), pointJson(far)})}},
            {{"row", 7}, {"col", 4}, {"path", Json::array({Json("x"), {{"row", 40}, {"col", 1}}})}}, // no valid point
            {{"row", 17}, {"col", 4}},                                                       // no target
        })}},
        {{"row", 1}, {"col", 1}, {"targets", Json::array({{{"row", -1}, {"col", 2}}})}},
        {{"row", 2}, {"col", 2}, {"targets", "all"}},
    });
    state["last"] = {{"from", pointJson(from)}, {"to", pointJson(far)}, {"path", Json::array({pointJson(step)})}};
    // The state names no turn and viewer 5 has no seat at this table, yet the targets are read. In
    // version 3 they are taken as sent, unlike the legacy format, which checks whose turn it is.
    const CcServerView view = CcServerView::parse(state, 5);
    ASSERT_TRUE(view.moveTargets.has_value());
    const CcMoveTargets expected{{from, {{step, {step}}, {far, {step, far}}, {ccIndex(7, 4), {ccIndex(7, 4)}}}}};
    EXPECT_EQ(*view.moveTargets, expected);
    ASSERT_TRUE(view.last.has_value());
    EXPECT_EQ(view.last->seat, 0);
    EXPECT_EQ(view.last->path, std::vector<int>{far});
    EXPECT_FALSE(view.last->automatic);

    // An empty list is not a missing one: it gives an empty map, where a state without the key
    // gives no value at all.
    state["move_targets"] = Json::array();
    EXPECT_EQ(CcServerView::parse(state, 0).moveTargets, CcMoveTargets{});
}

TEST(CcServerViewTest, Signature)
{
    const char* base = R"({"v": 3, "players": 2, "turn": 1, "moves": 4, "board": ["red", "green"],
        "progress": [{"seat": 0, "in_camp": 1}], "last": {"from": {"row": 4, "col": 4}, "to": {"row": 5, "col": 4}}})";
    Json state = Json::parse(base);
    const std::string signature = CcServerView::parse(state, 0).signature();
    // Two views with the same signature are treated as the same state. 72-89 is the last move in
    // hole numbers, and the closing 2 matches the two marbles on the board, so a moved marble
    // shows through the move fields, not through its position.
    EXPECT_EQ(signature, "3|playing|1|4|null|||false,false|false,false|1|null|null|72-89|2");
    // Progress and bot flags stay out of the signature, so a change in them alone leaves it equal.
    state["progress"] = Json::parse(R"([{"seat": 0, "in_camp": 7, "distance": 99}])");
    state["bots"] = Json::parse("[true, true]");
    EXPECT_EQ(CcServerView::parse(state, 0).signature(), signature);
    for (const char* changed : {R"({"turn": 0})", R"({"moves": 5})", R"({"deadline_at": 10})", R"({"finished": [1]})",
                                R"({"retired": [0]})", R"({"trusted": [true]})", R"({"rematch": [false, true]})",
                                R"({"round": 2})", R"({"status": "won"})", R"({"board": ["red"]})", R"({"last": null})"}) {
        // Each row overwrites top-level keys of a fresh copy of the base, so exactly one field
        // differs and a failure names the field that the signature misses.
        Json other = Json::parse(base);
        other.update(Json::parse(changed));
        EXPECT_NE(CcServerView::parse(other, 0).signature(), signature) << changed;
    }
    const Json legacy = Json::parse(R"({"clock": {"left": [1000, 2000], "running": 0}, "draw_offer": 1})");
    // Of the clock only the "left" times enter; "running" does not appear. The 1 before them is
    // the draw offer.
    EXPECT_EQ(CcServerView::parse(legacy, 0).signature(), "1|playing|null|0|null|||false,false|false,false|1|1|[1000,2000]|null|0");
}

struct InferCase {
    const char* name;
    std::vector<std::pair<int, int>> before; // (hole, colour)
    std::vector<std::pair<int, int>> after;
    int startSeat;
    // No value means that the two boards cannot be explained by moves; an empty list means that
    // nothing changed.
    std::optional<std::vector<CcInferredMove>> moves;
};

// Builds a full board from the few marbles a case names; all other holes are -1, the same mark for
// an empty hole that the view uses.
std::vector<int> boardOf(const std::vector<std::pair<int, int>>& marbles)
{
    std::vector<int> board(kCcCells, -1);
    for (const auto& [hole, color] : marbles) board[static_cast<std::size_t>(hole)] = color;
    return board;
}

TEST(CcInferMovesTest, Cases)
{
    // The index is the seat and the value its colour, so colour 3 belongs to seat 2. The expected
    // moves below name seats, the boards colours.
    const std::vector<int> colors{0, 1, 3, 4}; // four seats in camps 0, 1, 3, 4
    std::vector<std::pair<int, int>> tenOfColour1;
    for (const int hole : CcGeo::instance().camps[1]) tenOfColour1.emplace_back(hole, 1);
    std::vector<std::pair<int, int>> withTen = tenOfColour1;
    withTen.emplace_back(144, 0);
    // Each colour may lose one hole and gain one, which makes a move, or lose all ten marbles,
    // which is read as a seat taken off the board. A single lost marble, a gained one or two moved
    // at once leave the result undecided.
    const InferCase cases[] = {
        {"equal boards", {{144, 0}}, {{144, 0}}, 0, std::vector<CcInferredMove>{}},
        {"one move", {{144, 0}}, {{145, 0}}, 0, std::vector<CcInferredMove>{{0, 144, 145}}},
        {"a seat's ten marbles taken off and another's move", withTen, {{146, 0}}, 0,
         std::vector<CcInferredMove>{{0, 144, 146}}},
        {"a marble from nowhere", {{144, 0}}, {{144, 0}, {145, 3}}, 0, std::nullopt},
        {"one marble taken off", {{144, 0}}, {}, 0, std::nullopt},
        {"two marbles of one colour moved", {{144, 0}, {150, 0}}, {{145, 0}, {151, 0}}, 0, std::nullopt},
        {"a colour of no seat", {{144, 5}}, {{145, 5}}, 0, std::nullopt},
        {"turn order from seat 2 of 4", {{10, 0}, {20, 3}, {30, 4}}, {{11, 0}, {21, 3}, {31, 4}}, 2,
         std::vector<CcInferredMove>{{2, 20, 21}, {3, 30, 31}, {0, 10, 11}}},
        {"a marble moved onto a hole another left", {{144, 0}, {145, 3}}, {{145, 0}, {146, 3}}, 1,
         std::vector<CcInferredMove>{{2, 145, 146}, {0, 144, 145}}},
    };
    for (const InferCase& c : cases) {
        // The newer board comes first and the older one second; swapping them would reverse every
        // move. The moves come in turn order from the start seat: from seat 2 of 4 that is 2, 3,
        // 0, with seat 1 skipped because none of its marbles moved.
        EXPECT_EQ(ccInferMoves(boardOf(c.after), boardOf(c.before), c.startSeat, 4, colors), c.moves) << c.name;
    }
    // A table of zero seats has no turn order to walk through and is refused with an exception,
    // even though the two boards are equal.
    EXPECT_THROW((void)ccInferMoves(boardOf({}), boardOf({}), 0, 0, colors), ArgumentError);
}

} // namespace
} // namespace kavo::chinese_checkers
