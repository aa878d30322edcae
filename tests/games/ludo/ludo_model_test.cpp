// Reading per-seat ludo views, versions 1 and 2: defaults, spots, events, the version 1 ranking, the view's
// queries, and the views that must fail.
#include <gtest/gtest.h>

#include "games/ludo/ludo_model.h"

namespace kavo::ludo {
namespace {

// The text must be valid JSON, since it passes through the JSON parser before the view's own
// reading begins.
LudoView read(const char* text)
{
    return LudoView::parse(Json::parse(text));
}

TEST(LudoModelTest, BareVersionTwoDefaults)
{
    const LudoView view = read(R"({"v": 2})");
    EXPECT_TRUE(view.isV2);
    EXPECT_EQ(view.rule, "flight");
    EXPECT_EQ(view.players, 4);
    EXPECT_EQ(view.status, "playing");
    EXPECT_FALSE(view.isFinished());
    // A missing phase reads as the word "null", a plain string, while a missing turn or die is an
    // empty optional.
    EXPECT_EQ(view.phase, "null");
    EXPECT_EQ(view.turn, std::nullopt);
    EXPECT_EQ(view.die, std::nullopt);
    EXPECT_EQ(view.colours, (std::vector<std::string>{"red", "yellow", "blue", "green"}));
    // Seat colours are indexes into the colour list above, so seat 1 is yellow by default.
    EXPECT_EQ(view.seatColours, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(view.pieces.empty());
    // The per-seat lists are filled up to the default of four players.
    EXPECT_EQ(view.homeCounts, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_FALSE(view.canRoll);
    EXPECT_EQ(view.bots, std::vector<bool>(4, false));
    EXPECT_EQ(view.rematch, std::vector<bool>(4, false));
    EXPECT_FALSE(view.ranking);
    EXPECT_EQ(view.round, 1);
    EXPECT_FALSE(view.last);
}

TEST(LudoModelTest, VersionNumber)
{
    // The version is compared as a number: 2.0 counts as 2, while the string "2" is read as
    // version 1.
    EXPECT_TRUE(read(R"({"v": 2.0})").isV2);
    EXPECT_FALSE(read(R"({"v": "2", "status": "playing"})").isV2);
    EXPECT_FALSE(read(R"({"status": "playing"})").isV2);
}

TEST(LudoModelTest, VersionTwoLists)
{
    // Two players get colours 0 and 2 rather than 0 and 1; three get the first three. An empty
    // list is treated like a missing one.
    EXPECT_EQ(read(R"({"v": 2, "players": 2})").seatColours, (std::vector<int>{0, 2}));
    EXPECT_EQ(read(R"({"v": 2, "players": 3, "seat_colors": []})").seatColours, (std::vector<int>{0, 1, 2}));
    // Flag lists are fitted to the number of players: short ones are padded with false and long
    // ones are cut.
    EXPECT_EQ(read(R"({"v": 2, "players": 3, "bots": [true]})").bots, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(read(R"({"v": 2, "players": 2, "bots": [true, true, true, true, true]})").bots, (std::vector<bool>{true, true}));
    // A flag that is not a boolean reads as false instead of failing the view.
    EXPECT_EQ(read(R"({"v": 2, "players": 2, "trusted": ["yes", true]})").trusted, (std::vector<bool>{false, true}));
    // Home counts keep the length they came with, so five values stay five for two players.
    EXPECT_EQ(read(R"({"v": 2, "players": 2, "home_counts": [1, 2, 3, 4, 0]})").homeCounts, (std::vector<int>{1, 2, 3, 4, 0}));
    EXPECT_EQ(read(R"({"v": 2, "colors": []})").colours.size(), 4u);
    // A colour that is not a string is kept as its text.
    EXPECT_EQ(read(R"({"v": 2, "colors": ["a", 3]})").colours, (std::vector<std::string>{"a", "3"}));
    // Colour indexes are not checked against the list; colourName() has to cope with a 5.
    EXPECT_EQ(read(R"({"v": 2, "seat_colors": [5, 1]})").seatColours, (std::vector<int>{5, 1}));
    // Fractions are cut towards zero, so -1.5 becomes -1, where rounding down would give -2.
    EXPECT_EQ(read(R"({"v": 2, "rule": "ludo", "status": "finished", "sixes": 2.9, "rolls": -1.5})").rolls, -1);
    EXPECT_EQ(read(R"({"v": 2, "sixes": 2.9})").sixes, 2);
}

TEST(LudoModelTest, Spots)
{
    // The flag selects the version 1 zone names, in which "yard" stands for base and "home" for
    // goal.
    const auto spot = [](const char* text, bool legacy) { return LudoSpot::parse(Json::parse(text), legacy); };
    EXPECT_EQ(spot(R"({"zone": "track", "row": 6, "col": 1})", false), (LudoSpot{1, 6, 1, "track"}));
    // The old names also settle the progress when none is given: -1 in the base and 57 at the
    // goal.
    EXPECT_EQ(spot(R"({"zone": "yard", "row": 2, "col": 2})", true), (LudoSpot{-1, 2, 2, "base"}));
    EXPECT_EQ(spot(R"({"zone": "home", "row": 7, "col": 7})", true), (LudoSpot{57, 7, 7, "goal"}));
    // Without the flag the same zone name is kept as it is, and the missing progress reads as 1.
    EXPECT_EQ(spot(R"({"zone": "yard", "row": 2, "col": 2})", false), (LudoSpot{1, 2, 2, "yard"}));
    // The two spots differ only in "t", which takes no part in equality. The hash must agree with
    // that, or equal spots would be lost in hashed containers.
    const LudoSpot a = spot(R"({"p": 5, "t": 4, "row": 6, "col": 5, "zone": "track"})", false);
    const LudoSpot b = spot(R"({"p": 5, "t": 40, "row": 6, "col": 5, "zone": "track"})", false);
    EXPECT_EQ(a, b);
    EXPECT_EQ(LudoSpotHash{}(a), LudoSpotHash{}(b));
    EXPECT_EQ(a.toString(), "track@6,5");
    // Progress 5 of the first colour leads to row 6, column 5, the same spot as the one read from
    // JSON.
    EXPECT_EQ(LudoSpot::of(ludoPos(0, 0, 5)), a);
    EXPECT_TRUE(spot(R"({"zone": "base", "row": 2, "col": 2})", false).base());
}

TEST(LudoModelTest, Events)
{
    const LudoView view = read(R"({"v": 2, "players": 2, "events": [
        {"kind": "chat"},
        {"kind": "roll", "die": 6, "auto": true, "outcome": "move"},
        {"seq": 3, "at": 9, "kind": "move", "seat": 1, "piece": 2, "die": 6,
         "from": {"p": -1, "row": 12, "col": 10, "zone": "base"}, "to": {"p": 0, "row": 9, "col": 14, "zone": "takeoff"},
         "path": [{"p": 0, "row": 9, "col": 14, "zone": "takeoff", "via": "takeoff"}],
         "captured": [{"seat": 0, "piece": 1, "from": {"p": 3, "row": 6, "col": 3, "zone": "track"}, "how": "hit"}], "crash": 1},
        {"seq": 4, "kind": "finish", "seat": 1, "rank": 1},
        {"seq": 5, "kind": "retire", "reason": 7}]})");
    // The unknown "chat" event is dropped without failing the view, so later events move up: the
    // move, third in the text, is at index 1.
    ASSERT_EQ(view.events.size(), 4u);
    // The roll names neither a sequence number nor a seat, and both read as 0.
    EXPECT_EQ(view.events[0].seq, 0);
    EXPECT_EQ(view.events[0].seat, 0);
    EXPECT_EQ(std::get<LudoRollEvent>(view.events[0].detail), (LudoRollEvent{6, "move"}));
    const auto& move = std::get<LudoMoveEvent>(view.events[1].detail);
    EXPECT_EQ(move.piece, 2);
    EXPECT_EQ(move.path, (std::vector<LudoPathStep>{{LudoSpot{0, 9, 14, "takeoff"}, "takeoff"}}));
    EXPECT_EQ(move.captured, (std::vector<LudoCaptured>{{0, 1, LudoSpot{3, 6, 3, "track"}, "hit"}}));
    // The text has 1 here, not true, so the flag stays false.
    EXPECT_FALSE(move.crash);
    EXPECT_EQ(std::get<LudoFinishEvent>(view.events[2].detail).rank, 1);
    // A numeric reason is accepted inside a retire event, though the view's own reason fails when
    // it is a number.
    EXPECT_TRUE(std::holds_alternative<LudoRetireEvent>(view.events[3].detail));
}

TEST(LudoModelTest, VersionOneWinAndItsRanking)
{
    const LudoView view = read(R"({"status": "won", "winner": 2, "retired": [1], "home_counts": [1, 0, 4, 2], "turn": 1,
        "last": {"kind": "move", "seat": 2}})");
    EXPECT_FALSE(view.isV2);
    EXPECT_TRUE(view.isFinished());
    EXPECT_EQ(view.phase, "finished");
    // The text names seat 1, but a finished version 1 game has no turn.
    EXPECT_EQ(view.turn, std::nullopt);
    EXPECT_EQ(view.finished, (std::vector<int>{2}));
    EXPECT_EQ(view.reason, "finish");
    EXPECT_EQ(view.rule, "ludo");
    // Version 1 orders its colours differently from version 2, so the same index can mean another
    // colour.
    EXPECT_EQ(view.colours, (std::vector<std::string>{"red", "green", "yellow", "blue"}));
    ASSERT_TRUE(view.ranking);
    // Version 1 sends no ranking, so one is built: the winner, then the others in seat order.
    // Pieces at home do not count for the order: seat 3 with two comes after seat 0 with one, and
    // even after the retired seat 1. Progress is 0 throughout.
    EXPECT_EQ(*view.ranking, (std::vector<LudoRankEntry>{{2, 1, "finished", 4, 0},
                                                          {0, 2, "active", 1, 0},
                                                          {1, 3, "retired", 0, 0},
                                                          {3, 4, "active", 2, 0}}));
    ASSERT_TRUE(view.last);
    EXPECT_EQ((*view.last)["seat"], 2);
}

TEST(LudoModelTest, VersionOneReasons)
{
    const LudoView draw = read(R"({"status": "draw"})");
    EXPECT_EQ(draw.reason, "roll_limit");
    EXPECT_TRUE(draw.finished.empty());
    EXPECT_EQ(draw.status, "finished");
    std::vector<int> seats;
    // Rank and seat are packed into one number: 21 is rank 2 for seat 1. Without a winner the
    // ranks simply follow the seats.
    for (const auto& row : *draw.ranking) seats.push_back(row.rank * 10 + row.seat);
    EXPECT_EQ(seats, (std::vector<int>{10, 21, 32, 43}));
    // The forfeit flag takes precedence over the "finish" that a win otherwise gives.
    EXPECT_EQ(read(R"({"status": "won", "winner": 0, "by_forfeit": true})").reason, "forfeit");
    EXPECT_EQ(read(R"({"status": "abandoned"})").reason, "forfeit");
    // A version 1 view without a status counts as finished, whereas version 2 defaults to playing.
    EXPECT_TRUE(read("{}").isFinished());
    EXPECT_FALSE(read(R"({"status": "playing"})").isFinished());
}

TEST(LudoModelTest, VersionOneChoices)
{
    const LudoView view = read(R"({"status": "playing", "turn": 3, "phase": "select", "pieces": [
        {"seat": 3, "piece": 1, "zone": "yard", "row": 12, "col": 2}],
        "choices": [{"piece": 1, "to": {"zone": "track", "row": 13, "col": 6}}, {"piece": 2, "to": {"zone": "home", "row": 8, "col": 7}}]})");
    ASSERT_EQ(view.choices.size(), 2u);
    // The choice has no "from", so it is taken from the pieces list: piece 1 of seat 3, whose turn
    // it is, with the old zone name translated.
    EXPECT_EQ(view.choices[0].from, (LudoSpot{-1, 12, 2, "base"}));
    // Version 1 gives no path either; a single "slide" step to the destination takes its place.
    EXPECT_EQ(view.choices[0].path, (std::vector<LudoPathStep>{{LudoSpot{1, 13, 6, "track"}, "slide"}}));
    // Piece 2 is not in the pieces list, so its destination doubles as its origin.
    EXPECT_EQ(view.choices[1].from, view.choices[1].to);
    EXPECT_EQ(view.choices[1].to.zone, "goal");
}

TEST(LudoModelTest, Queries)
{
    LudoView view = read(R"({"v": 2, "players": 2, "finished": [1, 0]})");
    // The rank is the place in the finished list counted from 1, so the seat listed first has rank
    // 1.
    EXPECT_EQ(view.rankOf(1), 1);
    EXPECT_EQ(view.rankOf(0), 2);
    view.finished = {2, 0};
    view.players = 4;
    EXPECT_EQ(view.rankOf(2), 1);
    // Seat 1 has not finished and there is no ranking to fall back on.
    EXPECT_EQ(view.rankOf(1), std::nullopt);
    view.ranking = std::vector<LudoRankEntry>{{0, 2, "active", 0, 0}};
    view.finished = {3};
    // The finished list answers for seat 3, which the ranking lacks; seat 0 gets its rank from the
    // ranking.
    EXPECT_EQ(view.rankOf(3), 1);
    EXPECT_EQ(view.rankOf(0), 2);

    view.seatColours = {0, 2};
    EXPECT_EQ(view.colourOf(1), 2);
    // A seat beyond the list falls back to its own number as its colour.
    EXPECT_EQ(view.colourOf(3), 3);
    EXPECT_EQ(view.colourName(1), "blue");
    view.seatColours = {5};
    // An index past the end wraps around the colour list: 5 modulo 4 is 1, which is yellow.
    EXPECT_EQ(view.colourName(0), "yellow");
    view.colours.clear();
    // With no colours left there is nothing to wrap around, and the name is empty.
    EXPECT_EQ(view.colourName(0), "");

    view.retired = {1};
    EXPECT_FALSE(view.active(1));
    // Seat 3 is in the finished list set above, which ends its play just as retiring does for seat
    // 1.
    EXPECT_FALSE(view.active(3));
    EXPECT_TRUE(view.active(0));
    // The seat is not checked against the number of players: one that is neither retired nor
    // finished counts as active.
    EXPECT_TRUE(view.active(9));
}

TEST(LudoModelTest, MalformedViewsFail)
{
    // The first group has wrong types, missing required fields and numbers too large for a signed
    // 64-bit integer. The second shows the limits: 2 to 4 players, seats below the number of
    // players, a die of 1 to 6, pieces 0 to 3, and rows and columns 0 to 14. In version 1 a winner
    // needs its own home count, and seat 4 is refused even when five counts are given.
    const std::vector<const char*> bad{
        R"([])",
        R"({"v": 2, "turn": "2"})",
        R"({"v": 2, "pieces": {}})",
        R"({"v": 2, "home_counts": ["1"]})",
        R"({"v": 2, "events": [3]})",
        R"({"v": 2, "pieces": [{"piece": 0, "zone": "base", "row": 2, "col": 2}]})",
        R"({"v": 2, "pieces": [{"seat": 0, "piece": 0, "zone": "base", "row": 2}]})",
        R"({"v": 2, "choices": [{"piece": 0, "from": {"zone": "base", "row": 2, "col": 2}}]})",
        R"({"v": 2, "ranking": [{"seat": 0, "rank": 1, "state": "x", "home": 0}]})",
        R"({"v": 2, "events": [{"kind": "roll"}]})",
        R"({"v": 2, "events": [{"kind": "finish", "seat": 1}]})",
        R"({"v": 2, "events": [{"kind": "move", "die": "6", "piece": 0, "from": {"zone": "base", "row": 2, "col": 2}, "to": {"zone": "base", "row": 2, "col": 2}}]})",
        R"({"v": 2, "reason": 3})",
        R"({"v": 2, "roll_limit": "1500"})",
        R"({"v": 2, "deadline_at": 1e300})",
        R"({"v": 2, "seq": 18446744073709551615})",
        R"({"v": 2, "pieces": [{"seat": 0, "piece": 0, "zone": "track", "t": "x", "row": 2, "col": 2}]})",
        // Values outside their ranges fail like a wrong type.
        R"({"v": 2, "players": 5})",
        R"({"v": 2, "players": 1, "seat_colors": [0]})",
        R"({"v": 2, "players": 2, "turn": 2})",
        R"({"v": 2, "turn": -1})",
        R"({"v": 2, "die": 7})",
        R"({"v": 2, "die": 0})",
        R"({"v": 2, "players": 2, "winner": 3})",
        R"({"v": 2, "players": 2, "finished": [2]})",
        R"({"v": 2, "retired": [4]})",
        R"({"v": 2, "pieces": [{"seat": 4, "piece": 0, "zone": "base", "row": 2, "col": 2}]})",
        R"({"v": 2, "pieces": [{"seat": 0, "piece": 4, "zone": "base", "row": 2, "col": 2}]})",
        R"({"v": 2, "pieces": [{"seat": 0, "piece": 0, "zone": "base", "row": 15, "col": 2}]})",
        R"({"v": 2, "pieces": [{"seat": 0, "piece": 0, "zone": "base", "row": 2, "col": -1}]})",
        R"({"v": 2, "players": 2, "ranking": [{"seat": 2, "rank": 1, "home": 0, "progress": 0}]})",
        R"({"v": 2, "players": 2, "events": [{"kind": "retire", "seat": 2}]})",
        R"({"v": 2, "events": [{"kind": "roll", "die": 9}]})",
        R"({"status": "won", "winner": 2, "home_counts": [1, 0]})",
        R"({"status": "playing", "turn": 4})",
        R"({"status": "won", "winner": 4, "home_counts": [0, 0, 0, 0, 0]})",
        R"({"status": "playing", "die": 0})",
        R"({"status": "playing", "last": 3})",
    };
    // The text is added to the message because the loop goes on after a failure, and it tells
    // which view was accepted.
    for (const char* text : bad) EXPECT_THROW((void)read(text), FormatError) << text;
}

} // namespace
} // namespace kavo::ludo
