// The server's go referee: colours and handicap from the room options, places by row and column with ko
// and suicide refused, captures, two passes opening the count by agreement (marks, acceptance,
// resumption) or counting at once, and the state the client reads.
#include "server/go_referee.h"

#include "games/go/go_position.h"
#include "games/go/go_server_view.h"
#include "tests/games/room/rooms_model_driver.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace kavo;
using namespace kavo::gameserver;

namespace {

// Rows and columns count from zero at the top left, so on nine lines (row, col) is point row * 9 +
// col in the views.
Json placeAt(int row, int col) { return Json{{"type", "place"}, {"row", row}, {"col", col}}; }
const Json kPass{{"type", "pass"}};

// Plays the actions in turn from the seat to move; every one must be taken.
Json playAll(const GoReferee& referee, Json position, std::initializer_list<Json> actions)
{
    for (const Json& action : actions) {
        // The seat is read from each new position, so a sequence needs only the actions and
        // follows the referee's own turn order.
        const int seat = position["turn"].get<int>();
        GameReferee::Outcome outcome = referee.apply(position, seat, action);
        // gtest's ASSERT macros need a function returning void, so the failure is recorded here
        // and the early return below stops the sequence at the last good position.
        EXPECT_TRUE(outcome.position) << action.dump() << ": " << outcome.refusal.toStdString();
        if (!outcome.position) return position;
        position = *outcome.position;
    }
    return position;
}

TEST(GoRefereeTest, TheHostsColourAndTheHandicapChooseTheSeats)
{
    // first is the seat that must move first, firstStone the colour that seat holds, and
    // handicapStones the number of stones lying on the board at the start.
    struct Case {
        Json options;
        int first;
        const char* firstStone;
        int handicapStones;
    };
    // The colors option settles which seat moves first, and the handicap settles which colour that
    // is. With host_white seat 0 begins either way: as Black without a handicap, as White once
    // three stones are down. A handicap of one lays no stones, so Black still begins.
    const Case cases[] = {
        {{{"colors", "host_white"}}, 0, "black", 0},
        {{{"colors", "guest_first"}}, 1, "black", 0},
        {{{"colors", "host_white"}, {"handicap", 3}}, 0, "white", 3},
        {{{"colors", "guest_first"}, {"handicap", 1}}, 1, "black", 0},
    };
    for (const Case& c : cases) {
        const GoReferee referee(9);
        gameserver::GameRandom random(5);
        const Json position = referee.start(2, c.options, random);
        EXPECT_EQ(position["turn"], c.first) << c.options.dump();
        EXPECT_EQ(position["seat_stones"][std::size_t(c.first)], c.firstStone) << c.options.dump();
        // The same position is also read through the client's view, so what the referee writes and
        // what the client understands are checked together.
        const go::GoServerView view = go::GoServerView::parse(position, 9);
        EXPECT_EQ(view.stoneCount(), c.handicapStones) << c.options.dump();
        EXPECT_EQ(view.turnStone(), std::string(c.firstStone) == "white" ? go::kGoWhite : go::kGoBlack);
    }
}

TEST(GoRefereeTest, PlacesCaptureAndRefuseKoSuicideAndOccupiedPoints)
{
    const GoReferee referee(9);
    gameserver::GameRandom random(1);
    // The colours are fixed by the options, so Black is seat 0 whatever the random source gives.
    Json position = referee.start(2, {{"colors", "host_white"}}, random);
    // Black surrounds (0,1) and takes the white stone there; White may not retake at once.
    position = playAll(referee, position,
                       {placeAt(0, 0), placeAt(0, 3), placeAt(1, 1), placeAt(1, 2), placeAt(8, 8), placeAt(0, 1), placeAt(0, 2)});
    const go::GoServerView view = go::GoServerView::parse(position, 9);
    EXPECT_EQ(view.board()[1], go::kGoEmpty) << "the white stone on (0,1) is taken";
    EXPECT_EQ(view.lastCaptured(), std::vector<int>{1});
    ASSERT_TRUE(view.captures());
    EXPECT_EQ(view.captures()->black, 1);
    // White's stone on (0,1) had (0,2) as its last liberty. Black's stone there has White on (0,3)
    // and (1,2), which leaves it only the emptied point 1: a ko.
    EXPECT_EQ(view.koPoint(), std::optional<int>(1));
    const int white = position["turn"].get<int>();
    // A refused action comes back without a position; the position passed in stays the current
    // one, so the refusals can be tried one after another.
    EXPECT_FALSE(referee.apply(position, white, placeAt(0, 1)).position) << "ko";
    EXPECT_FALSE(referee.apply(position, white, placeAt(0, 0)).position) << "occupied";
    EXPECT_FALSE(referee.apply(position, white, placeAt(9, 0)).position) << "off the board";
    // Point (5,5) is empty, so the seat is the only thing wrong with this action.
    EXPECT_FALSE(referee.apply(position, 1 - white, placeAt(5, 5)).position) << "not that seat's turn";
}

TEST(GoRefereeTest, TwoPassesOpenTheCountWhichMarksAcceptAndSettle)
{
    const GoReferee referee(9);
    gameserver::GameRandom random(2);
    Json position = referee.start(2, {{"colors", "host_white"}, {"scoring", "agree"}}, random);
    position = playAll(referee, position, {placeAt(4, 4), placeAt(0, 0), kPass, kPass});
    // The game still has the status "playing" during the count. Only inScoring() tells the two
    // stages apart.
    ASSERT_EQ(position["status"], "playing");
    go::GoServerView view = go::GoServerView::parse(position, 9);
    ASSERT_TRUE(view.inScoring());
    EXPECT_FALSE(referee.apply(position, 0, placeAt(3, 3)).position) << "no stones while counting";
    // Seat 1 (White) accepts, then Black marks the white corner stone dead: both must accept again.
    position = *referee.apply(position, 1, Json{{"type", "accept_score"}}).position;
    // A mark changes what was agreed to, so the acceptance White has just given is dropped.
    // Otherwise a player could be held to a count never seen.
    position = *referee.apply(position, 0, Json{{"type", "toggle_dead"}, {"row", 0}, {"col", 0}}).position;
    view = go::GoServerView::parse(position, 9);
    EXPECT_EQ(view.dead(), std::vector<int>{0});
    EXPECT_EQ(view.accepted(), (std::array<bool, 2>{false, false}));
    // Resuming forgets the marks and goes back to play.
    Json resumed = *referee.apply(position, 1, Json{{"type", "resume"}}).position;
    // The resumed game lives in its own variable; position stays in the count and is settled
    // further down.
    EXPECT_FALSE(go::GoServerView::parse(resumed, 9).inScoring());
    // The passes that opened the count must not carry over, or a single pass after resuming would
    // open it again.
    resumed = playAll(referee, resumed, {kPass});
    EXPECT_FALSE(go::GoServerView::parse(resumed, 9).inScoring()) << "one pass after resuming is not two";
    resumed = playAll(referee, resumed, {kPass});
    EXPECT_TRUE(go::GoServerView::parse(resumed, 9).inScoring());
    // Acceptance does not follow the turn: either seat may give it, and the count is settled once
    // both have.
    position = *referee.apply(position, 0, Json{{"type", "accept_score"}}).position;
    position = *referee.apply(position, 1, Json{{"type", "accept_score"}}).position;
    EXPECT_EQ(position["status"], "finished");
    EXPECT_EQ(position["reason"], "territory");
    // With the corner stone marked dead, Black's stone in the centre is the only one that counts,
    // far more than White's komi.
    EXPECT_EQ(position["winner"], 0) << "Black owns the whole board";
    // The view is parsed anew because it reads the json it was given, and position has been
    // replaced since.
    view = go::GoServerView::parse(position, 9);
    EXPECT_TRUE(view.counted());
}

TEST(GoRefereeTest, WithoutAgreementTwoPassesCountAtOnce)
{
    const GoReferee referee(9);
    gameserver::GameRandom random(2);
    Json position = referee.start(2, {{"colors", "guest_first"}}, random);
    // No scoring option is given, so the second pass finishes the game with no marking or
    // acceptance in between.
    position = playAll(referee, position, {placeAt(4, 4), kPass, kPass});
    EXPECT_EQ(position["status"], "finished");
    EXPECT_EQ(position["reason"], "territory");
    EXPECT_EQ(position["winner"], 1) << "the guest played Black";
}

TEST(GoRefereeTest, AComputerSeatPlaysLegalMovesAndAcceptsTheCount)
{
    const GoReferee referee(9);
    gameserver::GameRandom random(7);
    Json position = referee.start(2, {{"colors", "host_white"}, {"scoring", "agree"}}, random);
    // The limit keeps the test short. It checks that each step has a legal action, not that the
    // game is over within forty.
    for (int i = 0; i < 40 && position["status"] == "playing"; ++i) {
        // While counting, the seat that has not accepted yet acts, whoever was to move.
        int actor = position.value("turn", 0);
        // An empty action means that this seat has nothing to do now. In the count that can be the
        // seat named by turn, when it has already accepted.
        std::optional<Json> action = referee.botAction(position, actor, random);
        if (!action) {
            actor = 1 - actor;
            action = referee.botAction(position, actor, random);
        }
        // As long as the status is "playing", one of the two seats must have something to do, or a
        // game against the computer would stand still.
        ASSERT_TRUE(action);
        GameReferee::Outcome outcome = referee.apply(position, actor, *action);
        ASSERT_TRUE(outcome.position) << action->dump() << ": " << outcome.refusal.toStdString();
        position = *outcome.position;
    }
}


TEST(GoRefereeTest, ACountOpenedWithoutATimeGetsItsDeadlineAtTheNextStep)
{
    // A computer seat's pass comes without the time of day: the next due step stamps the deadline.
    const GoReferee referee(9);
    gameserver::GameRandom random(4);
    Json position = referee.start(2, {{"colors", "host_white"}, {"scoring", "agree"}}, random);
    position = playAll(referee, position, {placeAt(4, 4), kPass, kPass});
    ASSERT_TRUE(go::GoServerView::parse(position, 9).inScoring());
    // A wake time of 0 lies before any present moment, so the step is due at once.
    EXPECT_EQ(referee.wakeAt(position), std::optional<std::int64_t>(0));
    // The first step only stamps the deadline and does not count: 5,000 plus two minutes (120,000
    // ms) gives 125,000.
    const std::optional<Json> stamped = referee.advance(position, gameserver::GameMoment{5'000, random});
    ASSERT_TRUE(stamped);
    EXPECT_EQ(referee.wakeAt(*stamped), std::optional<std::int64_t>(125'000));
    EXPECT_FALSE(referee.advance(*stamped, gameserver::GameMoment{124'999, random})) << "not due yet";
    // The deadline itself is already due, while one millisecond earlier nothing happens.
    const std::optional<Json> counted = referee.advance(*stamped, gameserver::GameMoment{125'000, random});
    ASSERT_TRUE(counted);
    EXPECT_EQ((*counted)["status"], "finished");
    EXPECT_EQ((*counted)["scoring"]["result"], "timeout");
    // A finished game has no further step, so it asks for no more wake-ups.
    EXPECT_EQ(referee.wakeAt(*counted), std::nullopt);
}

// A 9 × 9 room counting by agreement between ana (Black, first) and ben on a move clock, played to the count:
// each lays a stone and both pass.
class GoCountingRoom : public ::testing::Test {
protected:
    void SetUp() override
    {
        id = rooms.create(go9GameId, Json{{"colors", "host_white"}, {"scoring", "agree"}, {"time_control", "move60"}});
        rooms.start(id, {QStringLiteral("ben")});
        for (const Json& action : {placeAt(4, 4), placeAt(0, 0), kPass, kPass}) {
            // Seat 0 is ana and holds Black here, so the four actions alternate from ana to ben.
            const QString mover = position()["turn"] == 0 ? QStringLiteral("ana") : QStringLiteral("ben");
            ASSERT_EQ(rooms.act(id, mover, action).status, 200) << action.dump();
        }
        // Each test of this fixture relies on starting inside the open count, with the clock still
        // at the moment of the second pass.
        ASSERT_TRUE(reading().inScoring());
    }
    [[nodiscard]] Json position() const { return rooms.room(id, QStringLiteral("ana"))["position"]; }
    // The room as ana's request finds it, after the steps and clocks due by now.
    [[nodiscard]] Json fetched() { return rooms.call("GET", QStringLiteral("/social/games/") + id, QStringLiteral("ana")).body; }
    // The reading of ana's room now (kept until the next reading: the view reads the state on demand).
    [[nodiscard]] go::GoServerView reading()
    {
        // The json goes into the member first because the returned view still reads from it; a
        // local would be gone by then.
        state = position();
        return go::GoServerView::parse(state, 9);
    }
    [[nodiscard]] std::int64_t now() const { return rooms.clock.now().millis(); }

    test::RoomsModelDriver rooms;
    QString id;
    Json state;
};

TEST_F(GoCountingRoom, CountingOpensWithATwoMinuteDeadlineOnTheServersClock)
{
    const std::optional<std::int64_t> deadline = reading().deadlineAt();
    // The virtual clock moves only when a test advances it, so the deadline can be compared to the
    // millisecond.
    EXPECT_EQ(deadline, std::optional<std::int64_t>(now() + 120'000));
    EXPECT_EQ(reading().serverNow(), std::optional<std::int64_t>(now()));
    rooms.clock.advance(std::chrono::seconds(30));
    ASSERT_EQ(rooms.act(id, QStringLiteral("ana"), Json{{"type", "toggle_dead"}, {"row", 0}, {"col", 0}}).status, 200);
    // After 30 seconds the deadline has 90 left. If marks renewed it, a player could hold the
    // count open by marking again and again.
    EXPECT_EQ(reading().deadlineAt(), deadline) << "a mark keeps the deadline";
    EXPECT_EQ(reading().serverNow(), std::optional<std::int64_t>(now()));
}

TEST_F(GoCountingRoom, TheCountSettlesAtItsDeadlineWithTheMarksAsTheyStand)
{
    ASSERT_EQ(rooms.act(id, QStringLiteral("ana"), Json{{"type", "toggle_dead"}, {"row", 0}, {"col", 0}}).status, 200);
    // The deadline is kept as a number, since a view would not outlast the next reading.
    const std::int64_t deadline = *reading().deadlineAt();
    const int before = rooms.changes[id];
    // The move clock does not run out while the stones are counted.
    rooms.clock.advance(std::chrono::milliseconds(deadline - now() - 1));
    // The request gives the server the chance to run whatever is due. One millisecond early, the
    // count must stay open and no change may be announced.
    static_cast<void>(fetched());
    EXPECT_TRUE(reading().inScoring());
    EXPECT_EQ(rooms.changes[id], before);
    rooms.clock.advance(std::chrono::milliseconds(1));
    const Json room = rooms.room(id, QStringLiteral("ana"));
    EXPECT_EQ(room["phase"], "finished");
    EXPECT_EQ(rooms.changes[id], before + 1) << "the room is told once";
    const go::GoServerView view = go::GoServerView::parse(room["position"], 9);
    EXPECT_TRUE(view.counted());
    EXPECT_EQ(view.scoringResult(), std::optional<std::string>("timeout"));
    // The marks standing at the deadline are used even though neither player accepted them.
    EXPECT_EQ(view.dead(), std::vector<int>{0});
    EXPECT_EQ(view.winnerSeat(), std::optional<std::int64_t>(0)) << "with White's stone dead Black owns the board";
}

TEST_F(GoCountingRoom, BothAcceptingBeforeTheDeadlineEndsTheCount)
{
    // This leaves 20 seconds of the two minutes, so both acceptances come in time.
    rooms.clock.advance(std::chrono::seconds(100));
    ASSERT_EQ(rooms.act(id, QStringLiteral("ben"), Json{{"type", "accept_score"}}).status, 200);
    ASSERT_EQ(rooms.act(id, QStringLiteral("ana"), Json{{"type", "accept_score"}}).status, 200);
    Json settled = position();
    EXPECT_EQ(settled["status"], "finished");
    // The clock part is left out of both sides, so the comparison covers the game itself and not
    // the time.
    settled.erase("clock");
    EXPECT_EQ(go::GoServerView::parse(settled, 9).scoringResult(), std::optional<std::string>("agreed"));
    const int after = rooms.changes[id];
    // Now 160 seconds have passed since the count opened, 40 past its deadline.
    rooms.clock.advance(std::chrono::seconds(60));
    Json later = position();
    later.erase("clock");
    EXPECT_EQ(later, settled) << "nothing happens at the old deadline";
    EXPECT_EQ(rooms.changes[id], after);
}

TEST_F(GoCountingRoom, ResumingClearsTheDeadlineAndTheMoveClockRunsAgain)
{
    rooms.clock.advance(std::chrono::seconds(50));
    ASSERT_EQ(rooms.act(id, QStringLiteral("ben"), Json{{"type", "resume"}}).status, 200);
    EXPECT_FALSE(reading().inScoring());
    // The deadline has to go along with the count, or it would later settle a game that is being
    // played again.
    EXPECT_FALSE(reading().deadlineAt());
    EXPECT_EQ(position()["turn"], 0) << "Black, who passed first, moves again";
    // This makes 150 seconds since the count opened, beyond the old deadline of 120, so a leftover
    // deadline would show.
    rooms.clock.advance(std::chrono::seconds(100));
    static_cast<void>(fetched());
    const Json room = rooms.room(id, QStringLiteral("ana"));
    EXPECT_EQ(room["position"]["status"], "finished");
    // This is the reason of the game itself. A count that ran out puts "timeout" in its scoring
    // result instead.
    EXPECT_EQ(room["position"]["reason"], "timeout") << "no count at the old deadline; the mover's time ran out";
}

} // namespace
