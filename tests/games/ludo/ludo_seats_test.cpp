// The engine's actions for any seat: the seat on turn rolls and moves, resigns and trusts for itself, asks
// for a rematch for itself; the seat-0 forms stay those of the game on the device.
#include "base/json.h"
#include "games/ludo/ludo_turns.h"
#include "tests/games/ludo/ludo_test_support.h"

#include <gtest/gtest.h>

namespace kavo::ludo::test {
namespace {

LudoState onTurn(LudoState state, int seat)
{
    state.turn = seat;
    return state;
}

TEST(LudoSeats, OnlyTheSeatOnTurnRollsAndMoves)
{
    // Seat 2 of three people: a six takes a piece off, then the same seat chooses among two pieces.
    const LudoState start = onTurn(match("ludo", 3, {}, {false, false, false}), 2);
    EXPECT_THROW(static_cast<void>(ludoMove(start, 1, action("ludo_roll"), dice({6}), kNow)), LudoRuleError);
    EXPECT_THROW(static_cast<void>(ludoMove(start, action("ludo_roll"), dice({6}), kNow)), LudoRuleError);
    const LudoState rolled = ludoMove(start, 2, action("ludo_roll"), dice({6}), kNow);
    EXPECT_EQ(rolled.turn, 2); // a six rolls again
    ASSERT_EQ(rolled.events.size(), 2u);
    EXPECT_EQ(rolled.events[0].kind, LudoEventKind::roll);
    EXPECT_EQ(rolled.events[0].seat, 2);
    EXPECT_EQ(rolled.events[0].die, 6);
    EXPECT_EQ(rolled.events[1].kind, LudoEventKind::move);
    EXPECT_EQ(rolled.pieces[2][0], 1); // "ludo" enters the track straight from the base

    LudoState select = onTurn(match("ludo", 3, {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {0, 5, -1, -1}}, {false, false, false}), 2);
    select = ludoMove(select, 2, action("ludo_roll"), dice({3}), kNow);
    ASSERT_EQ(select.phase, "select");
    EXPECT_THROW(static_cast<void>(ludoMove(select, 0, moveOf(0), dice({}), kNow)), LudoRuleError);
    const LudoState moved = ludoMove(select, 2, moveOf(1), dice({}), kNow);
    EXPECT_EQ(moved.pieces[2][1], 8);
    EXPECT_EQ(moved.turn, 0);
}

TEST(LudoSeats, ResignTrustAndRematchAreTheSeatsOwn)
{
    const LudoState start = onTurn(match("flight", 3, {}, {false, false, false}), 1);
    const LudoState resigned = ludoMove(start, 1, action("resign"), dice({}), kNow);
    EXPECT_EQ(resigned.retired, std::vector<int>{1});
    EXPECT_EQ(resigned.turn, 2); // the turn passes on from the resigning seat
    const LudoState trusted = ludoMove(start, 2, action("trust"), dice({}), kNow);
    EXPECT_EQ(trusted.trusted, (std::vector<bool>{false, false, true}));
    EXPECT_THROW(static_cast<void>(ludoMove(trusted, 2, action("trust"), dice({}), kNow)), LudoRuleError);

    LudoState over = match("flight", 2, {}, {false, false});
    over.status = "finished";
    over.turn.reset();
    over.rematch = {false, false};
    const LudoState asked = ludoRematch(over, 1, kNow);
    EXPECT_EQ(asked.rematch, (std::vector<bool>{false, true}));
    EXPECT_EQ(asked.round, 1);
    const LudoState next = ludoRematch(asked, kNow);
    EXPECT_EQ(next.round, 2);
    EXPECT_EQ(next.status, "playing");
    EXPECT_THROW(static_cast<void>(ludoRematch(over, 2, kNow)), LudoRuleError);
}

TEST(LudoSeats, AnActionObjectReadsAsTheEngineSeesIt)
{
    struct Case {
        const char* json;
        std::string type;
        bool hasPiece;
        std::optional<int> piece;
        bool otherKeys;
    };
    for (const Case& c : std::vector<Case>{{R"({"type":"ludo_roll"})", "ludo_roll", false, {}, false},
                                           {R"({"type":"ludo_move","piece":3})", "ludo_move", true, 3, false},
                                           {R"({"type":"ludo_move","piece":4})", "ludo_move", true, {}, false},
                                           {R"({"type":"ludo_move","piece":1.5})", "ludo_move", true, {}, false},
                                           {R"({"type":7,"x":1})", "", false, {}, true}}) {
        const LudoAction read = ludoActionOf(Json::parse(c.json));
        EXPECT_EQ(read.type, c.type) << c.json;
        EXPECT_EQ(read.hasPiece, c.hasPiece) << c.json;
        EXPECT_EQ(read.piece, c.piece) << c.json;
        EXPECT_EQ(read.otherKeys, c.otherKeys) << c.json;
    }
}

} // namespace
} // namespace kavo::ludo::test
