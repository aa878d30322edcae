// Ludo turn flow: rolls and their outcomes, bonus rolls, three sixes, finishing, the end and its ranking,
// resignation, auto-play, deadlines caught up by ludoAdvance, the event window and the rematch.
#include <gtest/gtest.h>

#include "games/ludo/ludo_turns.h"
#include "ludo_test_support.h"

namespace kavo::ludo {
namespace {

using test::action;
using test::dice;
using test::kNow;
using test::match;
using test::moveOf;
using test::onCell;

// Searches from the newest event back, and throws when there is none of the kind, which fails the
// test. The reference points into the state's own event list, so the state must outlive it.
const LudoEvent& lastOf(const LudoState& state, LudoEventKind kind)
{
    for (auto it = state.events.rbegin(); it != state.events.rend(); ++it)
        if (it->kind == kind) return *it;
    throw std::runtime_error("no such event");
}

// Gives the seats in ranking order, best first. The ranking is read without a check, so call this
// only on a finished state.
std::vector<int> rankSeats(const LudoState& state)
{
    std::vector<int> seats;
    for (const LudoRank& row : *state.ranking) seats.push_back(row.seat);
    return seats;
}

TEST(LudoTurnsTest, SixWithoutMoveRollsAgainOtherwiseTurnPasses)
{
    // Progress 57 is home and a piece must reach it exactly. From 55 a six would overshoot to 61
    // and a three to 58, so neither roll has a move; only the six keeps the turn.
    const LudoState start = match("ludo", 2, {{57, 57, 57, 55}});
    const LudoState six = ludoMove(start, action("ludo_roll"), dice({6}), kNow);
    EXPECT_EQ(lastOf(six, LudoEventKind::roll).outcome, "none");
    EXPECT_EQ(six.turn, 0);
    EXPECT_EQ(six.phase, "roll");
    EXPECT_EQ(six.sixes, 1);
    const LudoState three = ludoMove(six, action("ludo_roll"), dice({3}), kNow + 10);
    EXPECT_EQ(three.turn, 1);
    EXPECT_EQ(three.sixes, 0);
    // The turn is now with a computer seat, which acts one second later; a person gets 15 seconds.
    EXPECT_EQ(three.deadline, kNow + 10 + 1000);
    EXPECT_EQ(three.rolls, 2);
}

TEST(LudoTurnsTest, AllInBaseMovesAtOnceOnASix)
{
    // With four equal pieces in base there is nothing to choose, so the roll and the move happen
    // in one call and the select phase is skipped.
    const LudoState state = ludoMove(match("flight", 2), action("ludo_roll"), dice({6}), kNow);
    ASSERT_EQ(state.events.size(), 2u);
    EXPECT_EQ(state.events[0].outcome, "move");
    EXPECT_FALSE(state.events[0].automatic);
    EXPECT_EQ(state.events[1].kind, LudoEventKind::move);
    EXPECT_EQ(state.events[1].piece, 0);
    EXPECT_EQ(state.events[1].die, 6);
    // A piece in base has progress -1. Under the flight rule it comes out to 0, under the ludo
    // rule to 1.
    EXPECT_EQ(state.pieces[0], (std::array<int, 4>{0, -1, -1, -1}));
    EXPECT_EQ(state.moved, 0);
    // A six earns another roll.
    EXPECT_EQ(state.turn, 0);
    EXPECT_EQ(state.phase, "roll");
    EXPECT_EQ(state.deadline, kNow + 15000);
}

TEST(LudoTurnsTest, SelectWaitsForAPieceWithItsDeadline)
{
    // A two can move either piece on the track, so the roll stops in the select phase and gives
    // the person a fresh 15 seconds.
    const LudoState start = match("flight", 2, {{5, 10, -1, -1}});
    const LudoState select = ludoMove(start, action("ludo_roll"), dice({2}), kNow);
    EXPECT_EQ(lastOf(select, LudoEventKind::roll).outcome, "select");
    EXPECT_EQ(select.phase, "select");
    EXPECT_EQ(select.die, 2);
    EXPECT_EQ(select.deadline, kNow + 15000);

    // Refused in turn: piece 2, which cannot leave base on a two; a move that names no piece; an
    // action that differs in its last flag; and a second roll while a choice is open.
    EXPECT_THROW((void)ludoMove(select, moveOf(2), dice({}), kNow), LudoRuleError);
    EXPECT_THROW((void)ludoMove(select, LudoAction{"ludo_move", true, std::nullopt, false}, dice({}), kNow), LudoRuleError);
    EXPECT_THROW((void)ludoMove(select, LudoAction{"ludo_move", true, 1, true}, dice({}), kNow), LudoRuleError);
    EXPECT_THROW((void)ludoMove(select, action("ludo_roll"), dice({3}), kNow), LudoRuleError);
    EXPECT_EQ(select.phase, "select");

    // Piece 1 goes from 10 to 12. A two earns no further roll, so the turn passes.
    const LudoState moved = ludoMove(select, moveOf(1), dice({}), kNow + 500);
    EXPECT_EQ(moved.pieces[0][1], 12);
    EXPECT_EQ(moved.turn, 1);
    EXPECT_EQ(lastOf(moved, LudoEventKind::move).at, kNow + 500);
}

TEST(LudoTurnsTest, ThreeSixes)
{
    LudoState start = match("flight", 2, {{10, -1, -1, -1}});
    // Two sixes in a row are set by hand, with piece 0 as the last one moved, so that a single
    // roll makes the third.
    start.sixes = 2;
    start.moved = 0;
    const LudoState flight = ludoMove(start, action("ludo_roll"), dice({6}), kNow);
    EXPECT_EQ(flight.events[0].outcome, "three_sixes");
    ASSERT_EQ(flight.events.size(), 2u);
    EXPECT_EQ(flight.events[1].kind, LudoEventKind::penalty);
    // The flight rule sends the last moved piece back from 10 to base, as an event of its own
    // after the roll. The six itself is not played.
    EXPECT_EQ(flight.events[1].from, 10);
    EXPECT_EQ(flight.events[1].to, -1);
    EXPECT_EQ(flight.pieces[0][0], -1);
    EXPECT_EQ(flight.turn, 1);
    EXPECT_EQ(flight.sixes, 0);

    // Under the ludo rule the third six only costs the turn: one roll event, and the piece stays
    // on 10.
    start.rule = "ludo";
    const LudoState classic = ludoMove(start, action("ludo_roll"), dice({6}), kNow);
    EXPECT_EQ(classic.events.size(), 1u);
    EXPECT_EQ(classic.pieces[0][0], 10);
    EXPECT_EQ(classic.turn, 1);

    // After a crash nothing counts as moved, so no penalty follows.
    start.rule = "flight";
    start.moved.reset();
    EXPECT_EQ(ludoMove(start, action("ludo_roll"), dice({6}), kNow).events.size(), 1u);
}

TEST(LudoTurnsTest, BonusRolls)
{
    // Seat 1 (colour 2) has a single piece three cells ahead of seat 0's piece at 4.
    LudoState start = match("ludo", 2, {{4, 30, -1, -1}, {onCell(2, 6), -1, -1, -1}});
    start.sixes = 1;
    start.phase = "select";
    start.die = 3;
    const LudoState capture = ludoMove(start, moveOf(0), dice({}), kNow);
    EXPECT_EQ(capture.pieces[1][0], -1);
    EXPECT_EQ(capture.turn, 0);
    // The roll earned by the capture starts a new run: the count of sixes drops from 1 to 0
    // although the turn stays.
    EXPECT_EQ(capture.sixes, 0);

    LudoState goal = start;
    // From 54 a three reaches 57, and bringing a piece home earns another roll too.
    goal.pieces[0] = {54, 30, -1, -1};
    const LudoState home = ludoMove(goal, moveOf(0), dice({}), kNow);
    EXPECT_EQ(home.pieces[0][0], 57);
    EXPECT_EQ(home.turn, 0);

    // Under the flight rule the same choice with a three ends the turn.
    start.rule = "flight";
    EXPECT_EQ(ludoMove(start, moveOf(0), dice({}), kNow).turn, 1);
}

TEST(LudoTurnsTest, FinishingPassesEvenOnASix)
{
    // Seats 0 and 1 are people here. The last piece goes from 51 to 57, and the match runs on
    // because a person is still playing; the finished seat cannot use the roll its six would have
    // earned.
    const LudoState start = match("flight", 3, {{57, 57, 57, 51}}, {false, false, true});
    const LudoState state = ludoMove(start, action("ludo_roll"), dice({6}), kNow);
    EXPECT_EQ(state.finished, (std::vector<int>{0}));
    EXPECT_EQ(lastOf(state, LudoEventKind::finish).rank, 1);
    EXPECT_EQ(state.status, "playing");
    EXPECT_EQ(state.turn, 1);
}

TEST(LudoTurnsTest, TwoSeatsEndWhenOneFinishes)
{
    const LudoState start = match("flight", 2, {{57, 57, 57, 51}, {20, 57, -1, -1}});
    const LudoState state = ludoMove(start, action("ludo_roll"), dice({6}), kNow);
    EXPECT_EQ(state.status, "finished");
    EXPECT_EQ(state.phase, "finished");
    EXPECT_EQ(state.turn, std::nullopt);
    EXPECT_EQ(state.deadline, std::nullopt);
    EXPECT_EQ(state.die, std::nullopt);
    EXPECT_EQ(state.reason, "finish");
    EXPECT_EQ(state.winner, 0);
    ASSERT_TRUE(state.ranking);
    // The columns are seat, rank, state, pieces home and progress. Four pieces home make 4 * 57 =
    // 228. Seat 1 has 20 + 57 = 77, so its two pieces in base count as 0 and not as -1.
    EXPECT_EQ(*state.ranking, (std::vector<LudoRank>{{0, 1, "finished", 4, 228}, {1, 2, "active", 1, 77}}));
    // A computer seat has agreed to a rematch from the start; the person still has to ask.
    EXPECT_EQ(state.rematch, (std::vector<bool>{false, true}));
    // The end is final: nothing runs after it.
    EXPECT_FALSE(ludoAdvance(state, kNow + 100000, dice({})).stepped);
    EXPECT_THROW((void)ludoMove(state, action("ludo_roll"), dice({1}), kNow), LudoRuleError);
}

TEST(LudoTurnsTest, PersonFinishingAmongComputersRanksThemByHomeThenProgress)
{
    // Seat 0 is the only person, so the match ends when it finishes. Seat 2 comes next with one
    // piece home, although its 60 is made of 57 and 3; seats 3 and 1 have none home and follow by
    // progress, 40 before 30.
    const LudoState start = match("ludo", 4, {{57, 57, 57, 51}, {10, 20, -1, -1}, {57, 3, -1, -1}, {40, -1, -1, -1}});
    const LudoState state = ludoMove(start, action("ludo_roll"), dice({6}), kNow);
    EXPECT_EQ(state.reason, "finish");
    EXPECT_EQ(rankSeats(state), (std::vector<int>{0, 2, 3, 1}));
    EXPECT_EQ((*state.ranking)[3].state, "active");
}

TEST(LudoTurnsTest, ResigningAgainstComputersEndsTheMatch)
{
    const LudoState state = ludoMove(match("ludo", 3, {{5, -1, -1, -1}, {9, -1, -1, -1}}), action("resign"), dice({}), kNow);
    EXPECT_EQ(state.status, "finished");
    EXPECT_EQ(state.reason, "forfeit");
    // The seat that resigned is ranked last, even behind seat 2, which has not left base while
    // seat 0 stood on 5.
    EXPECT_EQ(rankSeats(state), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(state.ranking->back().state, "retired");
    EXPECT_EQ(lastOf(state, LudoEventKind::retire).reason, "resign");
    EXPECT_THROW((void)ludoMove(state, action("ludo_resign"), dice({}), kNow), LudoRuleError);
}

TEST(LudoTurnsTest, ResigningWhileAnotherSeatActsKeepsItsTurn)
{
    // Seats 0 and 2 are people. ludoMove acts for seat 0, and resigning is allowed while seat 2 is
    // on turn; seat 2 keeps both its turn and the time it has left.
    LudoState start = match("flight", 4, {{5, -1, -1, -1}}, {false, true, false, true});
    start.turn = 2;
    start.deadline = kNow + 7000;
    const LudoState state = ludoMove(start, action("ludo_resign"), dice({}), kNow);
    EXPECT_EQ(state.status, "playing");
    EXPECT_EQ(state.turn, 2);
    EXPECT_EQ(state.deadline, kNow + 7000);
    EXPECT_EQ(state.retired, (std::vector<int>{0}));
    // Seat 0 is skipped from now on; its pieces stay on the board.
    LudoState later = state;
    // Seat 3, a computer, is due now. Its two cannot bring a piece out of base, so the turn passes
    // on over the retired seat 0 to seat 1.
    later.turn = 3;
    later.deadline = kNow;
    const LudoState passed = ludoAdvance(later, kNow, dice({2})).state;
    EXPECT_EQ(passed.turn, 1);
    EXPECT_EQ(passed.pieces[0][0], 5);
    EXPECT_THROW((void)ludoMove(state, action("trust"), dice({}), kNow), LudoRuleError);
}

TEST(LudoTurnsTest, RefusedActions)
{
    LudoState theirs = match("ludo", 2);
    theirs.turn = 1;
    // A roll is at hand for each entry, so the refusal comes from the rules and not from an empty
    // dice list. Among the cases are rolling out of turn, a roll that names a piece, a move before
    // the roll and leaving auto-play that was not on.
    const std::vector<std::pair<LudoState, LudoAction>> refused{
        {theirs, action("ludo_roll")},
        {match("ludo", 2), LudoAction{"ludo_roll", true, 0, false}},
        {match("ludo", 2), LudoAction{"ludo_roll", false, std::nullopt, true}},
        {match("ludo", 2), moveOf(0)},
        {match("ludo", 2), action("dance")},
        {match("ludo", 2), action("untrust")},
    };
    for (const auto& [state, act] : refused) {
        SCOPED_TRACE(act.type);
        EXPECT_THROW((void)ludoMove(state, act, dice({6}), kNow), LudoRuleError);
    }
}

TEST(LudoTurnsTest, TrustAndUntrust)
{
    const LudoState trusted = ludoMove(match("ludo", 2), action("trust"), dice({}), kNow + 50);
    EXPECT_TRUE(trusted.trusted[0]);
    // Auto-play cuts the wait to one second from the action: 50 + 1000. Leaving it starts a full
    // 15 seconds again: 60 + 15000.
    EXPECT_EQ(trusted.deadline, kNow + 1050);
    EXPECT_THROW((void)ludoMove(trusted, action("trust"), dice({}), kNow), LudoRuleError);
    const LudoState untrusted = ludoMove(trusted, action("untrust"), dice({}), kNow + 60);
    EXPECT_FALSE(untrusted.trusted[0]);
    EXPECT_EQ(untrusted.deadline, kNow + 15060);
    // Rolling leaves auto-play.
    EXPECT_FALSE(ludoMove(trusted, action("ludo_roll"), dice({3}), kNow).trusted[0]);
}

TEST(LudoTurnsTest, MissedDeadlinesPlayForThePersonThenSwitchToAutoPlay)
{
    const LudoState start = match("flight", 2, {{5, 10, -1, -1}});
    // The deadline itself already counts as missed. The engine rolls and picks the piece in the
    // same step, so the outcome is "move" where a person rolling this two would get "select".
    const LudoAdvance first = ludoAdvance(start, *start.deadline, dice({2}));
    ASSERT_TRUE(first.stepped);
    EXPECT_EQ(first.state.timeouts[0], 1);
    EXPECT_FALSE(first.state.trusted[0]);
    EXPECT_EQ(first.state.events[0].outcome, "move");
    EXPECT_TRUE(first.state.events[0].automatic);
    EXPECT_TRUE(first.state.events[1].automatic);
    EXPECT_EQ(first.state.events[0].at, *start.deadline);

    // The turn is handed back by hand in the select phase with the die already thrown, so this
    // step needs no dice. The second miss switches auto-play on.
    LudoState again = first.state;
    again.turn = 0;
    again.phase = "select";
    again.die = 1;
    again.deadline = kNow + 99000;
    const LudoAdvance second = ludoAdvance(again, kNow + 99000, dice({}));
    EXPECT_EQ(second.state.timeouts[0], 2);
    EXPECT_TRUE(second.state.trusted[0]);
    EXPECT_EQ(lastOf(second.state, LudoEventKind::move).at, kNow + 99000);

    EXPECT_FALSE(ludoAdvance(start, *start.deadline - 1, dice({})).stepped);
}

TEST(LudoTurnsTest, AdvanceCatchesUpOneStepPerSecond)
{
    LudoState start = ludoNew("flight", 4, {true, true, true, true}, 0, kNow);
    // Four computers roll one second apart. In 3500 ms the rolls at 0, 1000, 2000 and 3000 are due
    // and the fifth is not, so the last die stays unused. None of the four is a six, so the pieces
    // stay in base and the turn comes round to seat 0.
    const std::int64_t due = *start.deadline;
    const LudoAdvance result = ludoAdvance(start, due + 3500, dice({1, 2, 3, 4, 5}));
    EXPECT_EQ(result.state.rolls, 4);
    std::vector<std::int64_t> rollTimes;
    for (const LudoEvent& event : result.state.events)
        if (event.kind == LudoEventKind::roll) rollTimes.push_back(event.at);
    EXPECT_EQ(rollTimes, (std::vector<std::int64_t>{due, due + 1000, due + 2000, due + 3000}));
    EXPECT_EQ(result.state.deadline, due + 4000);
    EXPECT_EQ(result.state.turn, 0);

    // Never more than 300 steps in one call; the window keeps the newest 16 events.
    const LudoAdvance bounded = ludoAdvance(start, due + 1'000'000'000, dice(std::vector<int>(400, 6)));
    EXPECT_LE(bounded.state.rolls, 300);
    EXPECT_EQ(bounded.state.events.size(), kLudoEventWindow);
    EXPECT_GT(bounded.state.seq, 16);
    EXPECT_EQ(bounded.state.events.back().seq, bounded.state.seq);
    // The window holds consecutive numbers: 16 events ending at seq begin at seq - 15.
    EXPECT_EQ(bounded.state.events.front().seq, bounded.state.seq - 15);
}

TEST(LudoTurnsTest, AdvanceStopsWhenAPersonIsToAct)
{
    LudoState start = match("ludo", 2);
    start.turn = 1;
    start.deadline = kNow;
    // The computer was due at kNow, but the call comes 60 seconds later. The person's 15 seconds
    // run from the call, giving 75000; counted from the computer's roll they would be over before
    // the person could act.
    const LudoAdvance result = ludoAdvance(start, kNow + 60000, dice({2}));
    EXPECT_EQ(result.state.rolls, 1);
    EXPECT_EQ(result.state.turn, 0);
    EXPECT_EQ(result.state.deadline, kNow + 75000);
}

TEST(LudoTurnsTest, Rematch)
{
    // A rematch is refused while the match is running, and also after it ended by resignation.
    EXPECT_THROW((void)ludoRematch(match("ludo", 2), kNow), LudoRuleError);
    const LudoState resigned = ludoMove(match("ludo", 2), action("resign"), dice({}), kNow);
    EXPECT_THROW((void)ludoRematch(resigned, kNow), LudoRuleError);

    const LudoState won = ludoMove(match("flight", 2, {{57, 57, 57, 51}}), action("ludo_roll"), dice({6}), kNow);
    // The only other seat is a computer that has agreed already, so one request starts round 2.
    // The first turn moves on to seat 1, and seq carries on from the old round so that event
    // numbers keep rising.
    const LudoState next = ludoRematch(won, kNow + 5);
    EXPECT_EQ(next.round, 2);
    EXPECT_EQ(next.first, 1);
    EXPECT_EQ(next.turn, 1);
    EXPECT_EQ(next.seq, won.seq);
    EXPECT_EQ(next.status, "playing");
    EXPECT_EQ(next.pieces[0], (std::array<int, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(next.deadline, kNow + 5 + 1000);

    // With a second person, the first request waits for the other.
    const LudoState twoPeople = ludoMove(match("flight", 3, {{57, 57, 57, 51}, {-1, -1, -1, -1}, {}}, {false, false, true}),
                                         action("ludo_roll"), dice({6}), kNow);
    // Only seat 0 has finished at this point and the match still runs, so the end is set by hand,
    // with seat 1 not yet asking.
    LudoState over = twoPeople;
    over.finished = {0, 2};
    over.status = "finished";
    over.phase = "finished";
    over.turn.reset();
    over.rematch = {false, false, true};
    const LudoState asked = ludoRematch(over, kNow);
    EXPECT_EQ(asked.rematch, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(asked.status, "finished");
    // Asking twice changes nothing, and the state stays finished until seat 1 agrees.
    EXPECT_EQ(ludoRematch(asked, kNow), asked);
}

} // namespace
} // namespace kavo::ludo
