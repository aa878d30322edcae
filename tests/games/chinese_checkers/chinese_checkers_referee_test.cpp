// The server's Chinese checkers referee: the table sizes its rooms hold, whole moves by origin and
// target, refusals, a seat leaving the race, the computer's moves, a match played to its end, and the
// room state the client reads.
#include "server/chinese_checkers_referee.h"

#include "games/chinese_checkers/chinese_checkers_geo.h"
#include "games/chinese_checkers/chinese_checkers_server_view.h"
#include "tests/games/room/rooms_model_driver.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>

using namespace kavo;
using namespace kavo::gameserver;
using namespace kavo::chinese_checkers;
using namespace std::chrono_literals;

namespace {

// Splits each hole index into the row and column that a move request carries: the quotient by
// kCcGrid is the row and the remainder the column. With 17 cells to a row, moveOf(44, 76) asks to
// go from row 2, column 10 to row 4, column 8. Nothing is checked here, so the tests can also
// build moves the referee has to refuse.
Json moveOf(int from, int to)
{
    return Json{{"type", "move"}, {"from_row", from / kCcGrid}, {"from_col", from % kCcGrid}, {"row", to / kCcGrid}, {"col", to % kCcGrid}};
}

// The first legal move of the seat to move, as the client reads it.
Json firstMove(const Json& position, int seat)
{
    // The view stays a named local because from and targets refer into it, and moveOf copies the
    // two numbers out before it goes. moveTargets is read unchecked, so the caller has to pass a
    // position that offers at least one move.
    const CcServerView view = CcServerView::parse(position, seat);
    const auto& [from, targets] = *view.moveTargets->begin();
    return moveOf(from, targets.begin()->first);
}

TEST(CcRefereeTest, TheTableSizeOfTheRoomsSeats)
{
    const ChineseCheckersReferee referee;
    gameserver::GameRandom random(1);
    // Pairs of room seats and players in the game. A room of five plays with four, so its board
    // has to show 40 marbles and not 50.
    for (const auto& [seats, players] : std::vector<std::pair<int, int>>{{2, 2}, {3, 3}, {4, 4}, {5, 4}, {6, 6}}) {
        const Json position = referee.start(seats, Json::object(), random);
        const CcServerView view = CcServerView::parse(position, 0);
        EXPECT_EQ(view.players, players) << seats;
        EXPECT_EQ(view.version, 3);
        EXPECT_EQ(view.turn, 0);
        // A cell of 0 or more holds a marble, and each player brings ten.
        EXPECT_EQ(std::count_if(view.board.begin(), view.board.end(), [](int c) { return c >= 0; }), 10 * players);
        ASSERT_TRUE(view.moveTargets.has_value());
        EXPECT_FALSE(view.moveTargets->empty());
    }
}

TEST(CcRefereeTest, AWholeMovePassesTheTurnAndIsRecorded)
{
    const ChineseCheckersReferee referee;
    gameserver::GameRandom random(1);
    const Json position = referee.start(3, Json::object(), random);
    const Json move = firstMove(position, 0);
    // A refusal is an outcome without a position. apply leaves the position it is given alone, so
    // the same one serves all four refusals and then the legal move.
    EXPECT_FALSE(referee.apply(position, 1, move).position) << "not that seat's turn";
    EXPECT_FALSE(referee.apply(position, 0, moveOf(0, 1)).position) << "no marble there";
    EXPECT_FALSE(referee.apply(position, 0, Json{{"type", "move"}, {"row", 3}}).position) << "no origin";
    EXPECT_FALSE(referee.apply(position, 0, Json{{"type", "dance"}}).position);
    const GameReferee::Outcome outcome = referee.apply(position, 0, move);
    ASSERT_TRUE(outcome.position) << outcome.refusal.toStdString();
    const CcServerView view = CcServerView::parse(*outcome.position, 1);
    EXPECT_EQ(view.turn, 1);
    EXPECT_EQ(view.moves, 1);
    ASSERT_TRUE(view.last.has_value());
    EXPECT_EQ(view.last->seat, 0);
    // The request names the origin by row and column while the view keeps one index, so the two
    // are joined again the way moveOf split them.
    EXPECT_EQ(view.last->from, move["from_row"].get<int>() * kCcGrid + move["from_col"].get<int>());
    EXPECT_EQ((*outcome.position)["record"].size(), 1u);
    // The move the client infers between the two states is the one played.
    const auto inferred = ccInferMoves(view.board, CcServerView::parse(position, 0).board, 0, 3, view.seatColors);
    ASSERT_TRUE(inferred.has_value());
    ASSERT_EQ(inferred->size(), 1u);
    EXPECT_EQ((*inferred)[0].from, view.last->from);
}

// Resigning is tried in turn, out of turn, twice, and with only two seats racing. Each branch
// starts again from three or two, which works because apply returns a new position.
TEST(CcRefereeTest, LeavingTheRace)
{
    const ChineseCheckersReferee referee;
    gameserver::GameRandom random(1);
    const Json three = referee.start(3, Json::object(), random);
    const GameReferee::Outcome left = referee.apply(three, 0, Json{{"type", "resign"}});
    ASSERT_TRUE(left.position);
    const CcServerView view = CcServerView::parse(*left.position, 1);
    EXPECT_EQ(view.status, "playing");
    EXPECT_EQ(view.retired, (std::vector<int>{0}));
    EXPECT_EQ(view.turn, 1);
    // Board cells are compared with the seat's colour, not its number. A seat that leaves takes
    // its marbles off the board, so none of its colour may be left.
    EXPECT_EQ(std::count(view.board.begin(), view.board.end(), view.seatColors[0]), 0);
    EXPECT_FALSE(referee.apply(*left.position, 0, Json{{"type", "resign"}}).position);
    // The seat to move leaving hands the turn to the next seat racing.
    const GameReferee::Outcome played = referee.apply(three, 0, firstMove(three, 0));
    ASSERT_TRUE(played.position);
    const GameReferee::Outcome mover = referee.apply(*played.position, 1, Json{{"type", "resign"}});
    ASSERT_TRUE(mover.position);
    // After seat 0 has moved it is seat 1's turn. Seat 1 leaves, and the turn has to go on to seat
    // 2, not back to seat 0.
    EXPECT_EQ(CcServerView::parse(*mover.position, 2).turn, 2);
    EXPECT_EQ(CcServerView::parse(*mover.position, 2).retired, (std::vector<int>{1}));

    const Json two = referee.start(2, Json::object(), random);
    // Seat 1 resigns while seat 0 is to move, so leaving does not depend on the turn. With one
    // seat left racing the match is over at once and that seat has won.
    const GameReferee::Outcome over = referee.apply(two, 1, Json{{"type", "resign"}});
    ASSERT_TRUE(over.position);
    const CcServerView ended = CcServerView::parse(*over.position, 0);
    EXPECT_EQ(ended.status, "won");
    EXPECT_EQ(ended.winner, 0);
    ASSERT_TRUE(ended.ranking.has_value());
    // This move was legal in two, so only the end of the game can be the reason for refusing it.
    EXPECT_FALSE(referee.apply(*over.position, 0, firstMove(two, 0)).position) << "the game is over";
}

TEST(CcRefereeTest, ComputerSeatsPlayOnTheirClockToTheEnd)
{
    const ChineseCheckersReferee referee;
    gameserver::GameRandom random(5);
    // Both seats are computers and the table starts at 1000. A computer waits computerMillis, one
    // second, which makes the first move due at 2000: nothing may happen at 1999.
    Json position = referee.startTable(GameTable{{true, true}, 1000, 1}, Json::object(), random);
    EXPECT_EQ(referee.wakeAt(position), 2000);
    EXPECT_FALSE(referee.advance(position, GameMoment{1999, random}).has_value()) << "not due yet";
    int steps = 0;
    // The limit of 600 steps keeps a match that never finishes from hanging the test. Such a match
    // leaves the loop still playing and fails the check for "won" below.
    while (position["status"] == "playing" && steps < 600) {
        const std::optional<std::int64_t> due = referee.wakeAt(position);
        ASSERT_TRUE(due.has_value());
        // The seat is read before advancing, because the move passes the turn on and the new
        // position no longer says directly who was due.
        const int seat = position["turn"].get<int>();
        // The clock jumps exactly to the due moment, the earliest at which advance has to act. One
        // call makes one move, which is why the move count has to equal steps + 1.
        std::optional<Json> next = referee.advance(position, GameMoment{*due, random});
        ASSERT_TRUE(next.has_value()) << "step " << steps;
        const CcServerView view = CcServerView::parse(*next, seat);
        EXPECT_EQ(view.moves, steps + 1);
        ASSERT_TRUE(view.last.has_value());
        EXPECT_EQ(view.last->seat, seat);
        EXPECT_FALSE(view.last->automatic) << "a computer plays for itself";
        // The winning move leaves nobody to wait for, so the next deadline is checked only while
        // the match goes on. It counts from the moment of this move: a move at 2000 sets 3000.
        if (view.status == "playing") {
            EXPECT_EQ(view.deadlineAt, *due + ChineseCheckersReferee::computerMillis);
        }
        position = std::move(*next);
        ++steps;
    }
    const CcServerView view = CcServerView::parse(position, 0);
    EXPECT_EQ(view.status, "won");
    EXPECT_TRUE(view.winner.has_value());
    // A finished match has to ask for no further wake-up.
    EXPECT_FALSE(referee.wakeAt(position).has_value());
}


TEST(CcRefereeTest, ARoomStateSetFromOutsideIsShownAsItIsAndNeverMovesOn)
{
    const ChineseCheckersReferee referee;
    gameserver::GameRandom random(1);
    Json snapshot = referee.startTable(GameTable{{false, true}, 1000, 1}, Json::object(), random);
    // Without its record the position counts as one set from outside. The referee then gives no
    // wake-up time and makes no move, even at 100000, long after a deadline set at a start of
    // 1000.
    snapshot.erase("record");
    snapshot["server_now"] = 500;
    EXPECT_FALSE(referee.wakeAt(snapshot).has_value());
    EXPECT_FALSE(referee.advance(snapshot, GameMoment{100000, random}).has_value());
    // The view has to return the snapshot unchanged, so server_now stays 500 although the view is
    // asked for at 100000.
    EXPECT_EQ(referee.view(snapshot, 1, 100000), snapshot);
}

// Treats absent targets and an empty list alike: in both cases the viewer has nothing to play. The
// first test guards the reading of the optional.
bool offersMoves(const CcServerView& view) { return view.moveTargets && !view.moveTargets->empty(); }

// Rooms of the game in the rooms model on the virtual clock, seen as the client reads them.
class CcRoomClock : public ::testing::Test, protected test::RoomsModelDriver {
protected:
    // Reads the room as it stands now, so a view taken before the clock moves or a seat acts is
    // out of date and has to be taken again. A viewer without a seat, such as cai, is parsed as
    // seat -1.
    [[nodiscard]] CcServerView seen(const QString& id, const QString& viewer)
    {
        return CcServerView::parse(room(id, viewer)["position"], room(id, viewer).value("my_seat", -1));
    }
    // The first move the server offers the viewer.
    [[nodiscard]] Json offered(const QString& id, const QString& viewer) { return firstMove(room(id, viewer)["position"], 0); }
    // Turns a clock reading into time since the match began. Each test that uses it has to set
    // startedAt right after start, since until then it is 0 and the full clock reading would come
    // back.
    [[nodiscard]] std::int64_t since(std::int64_t millis) const { return millis - startedAt; }
    std::int64_t startedAt = 0;
};

TEST_F(CcRoomClock, ADeadlineRunsOutTwiceAndTheSeatGoesOnAutoPlay)
{
    const QString id = create("chinese_checkers", Json{{"players", 2}});
    start(id, {QStringLiteral("ben")});
    startedAt = clock.now().millis();
    // One row of the timeline: first the wait, then perhaps a move by mover, then the state
    // expected afterwards. Rows build on each other, so changing one wait shifts the deadlines of
    // the rows after it.
    struct Step {
        const char* what;
        std::chrono::milliseconds wait;
        const char* mover; // who plays the offered move after the wait, or none
        int moves;
        std::optional<int> turn;
        bool lastAuto;
        std::vector<bool> trusted;
        std::int64_t deadline; // from the start
    };
    // A person has 30 seconds a turn. Ana runs out at 30000, so ben has until 60000; he plays at
    // 35000, which gives ana until 65000. Her second miss puts her on auto-play. Ben answers at
    // that same moment, so her next move is due at 66000 instead of 95000, and ben then has until
    // 96000.
    const std::vector<Step> steps{
        {"the first turn", 0ms, nullptr, 0, 0, false, {false, false}, 30000},
        {"a millisecond before the deadline", 29999ms, nullptr, 0, 0, false, {false, false}, 30000},
        {"ana's time runs out", 1ms, nullptr, 1, 1, true, {false, false}, 60000},
        {"ben plays for himself", 5000ms, "ben", 2, 0, false, {false, false}, 65000},
        {"ana's time runs out again", 30000ms, nullptr, 3, 1, true, {true, false}, 95000},
        {"ben plays: ana on auto-play has a second", 0ms, "ben", 4, 0, false, {true, false}, 66000},
        {"auto-play moves for ana", 1000ms, nullptr, 5, 1, true, {true, false}, 96000},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The wait comes before the move, so a row with 0ms plays at the very moment the row
        // before it ended.
        clock.advance(step.wait);
        if (step.mover) {
            const QString mover = QLatin1String(step.mover);
            ASSERT_EQ(act(id, mover, offered(id, mover)).status, 200);
        }
        const CcServerView view = seen(id, QStringLiteral("ana"));
        EXPECT_EQ(view.moves, step.moves);
        EXPECT_EQ(view.turn, step.turn);
        EXPECT_EQ(view.trusted, step.trusted);
        ASSERT_TRUE(view.deadlineAt && view.serverNow);
        EXPECT_EQ(since(*view.deadlineAt), step.deadline);
        EXPECT_EQ(*view.serverNow, clock.now().millis());
        // Before the first move there is no last move whose automatic flag could be compared.
        if (step.moves > 0) {
            ASSERT_TRUE(view.last.has_value());
            EXPECT_EQ(view.last->automatic, step.lastAuto);
        }
    }
    // Only the seat to move that plays for itself is offered moves; a seat on auto-play may not move.
    EXPECT_FALSE(offersMoves(seen(id, QStringLiteral("ana"))));
    EXPECT_FALSE(offersMoves(seen(id, QStringLiteral("cai"))));
    // This brings the clock to 96000, where ben's time runs out and the turn comes to ana. Her
    // auto-play is due a second later, so she is caught to move but not yet moved.
    clock.advance(30000ms);
    ASSERT_EQ(seen(id, QStringLiteral("ana")).turn, 0);
    EXPECT_FALSE(offersMoves(seen(id, QStringLiteral("ana"))));
    // The move is read from the room without naming a viewer, because ana's own view offers none
    // and firstMove needs one. As it is her turn, the 400 comes from her being on auto-play.
    EXPECT_EQ(act(id, QStringLiteral("ana"), firstMove(room(id)["position"], 0)).status, 400);
}

TEST_F(CcRoomClock, TrustAndUntrustHandTheSeatToAutoPlayAndBack)
{
    const QString id = create("chinese_checkers", Json{{"players", 3}, {"bots", 1}});
    start(id, {QStringLiteral("ben")});
    startedAt = clock.now().millis();
    struct Case {
        const char* user;
        Json action;
        int status;
        std::vector<bool> trusted;
        std::int64_t deadline; // from the start; ana is to move throughout
    };
    // The clock stands still through all rows, so ana's deadline is 1000 on auto-play and 30000
    // off it. Asking for the state a seat is already in gives 400, and cai, who has no seat, gets
    // 403. Ben's switches leave the deadline alone because ana is to move. The last row leaves ana
    // on auto-play for the step after the loop.
    const std::vector<Case> cases{
        {"ana", Json{{"type", "untrust"}}, 400, {false, false, false}, 30000},
        {"ana", Json{{"type", "trust"}}, 200, {true, false, false}, 1000},
        {"ana", Json{{"type", "trust"}}, 400, {true, false, false}, 1000},
        {"cai", Json{{"type", "trust"}}, 403, {true, false, false}, 1000},
        {"ben", Json{{"type", "trust"}}, 200, {true, true, false}, 1000},
        {"ben", Json{{"type", "untrust"}}, 200, {true, false, false}, 1000},
        {"ana", Json{{"type", "untrust"}}, 200, {false, false, false}, 30000},
        {"ana", Json{{"type", "trust"}}, 200, {true, false, false}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.action.dump());
        EXPECT_EQ(act(id, QLatin1String(c.user), c.action).status, c.status);
        const CcServerView view = seen(id, QStringLiteral("ana"));
        EXPECT_EQ(view.trusted, c.trusted);
        EXPECT_EQ(view.turn, 0);
        ASSERT_TRUE(view.deadlineAt.has_value());
        EXPECT_EQ(since(*view.deadlineAt), c.deadline);
    }
    // The computer seat is no seat for auto-play of a person.
    EXPECT_EQ(seen(id, QStringLiteral("ana")).bots, (std::vector<bool>{false, false, true}));
    clock.advance(1000ms);
    const CcServerView moved = seen(id, QStringLiteral("ana"));
    EXPECT_EQ(moved.moves, 1);
    ASSERT_TRUE(moved.last.has_value());
    // A move made for a person on auto-play is marked automatic, unlike a computer seat's own
    // move.
    EXPECT_TRUE(moved.last->automatic);
    EXPECT_EQ(moved.turn, 1);
}

TEST_F(CcRoomClock, AComputerSeatActsOneSecondAfterItsTurnBeginsOneChangePerStep)
{
    const QString id = create("chinese_checkers", Json{{"players", 3}, {"bots", 2}});
    start(id);
    EXPECT_EQ(seen(id, QStringLiteral("ana")).bots, (std::vector<bool>{false, true, true}));
    ASSERT_EQ(act(id, QStringLiteral("ana"), offered(id, QStringLiteral("ana"))).status, 200);
    // Ana has moved, so seat 1 is due one second later and seat 2 one second after that.
    for (const int seat : {1, 2}) {
        SCOPED_TRACE(seat);
        // Revision and change count are noted before the wait. They must stand still for 999
        // milliseconds and then rise by exactly one, so that one move is one stored change and one
        // message.
        const std::int64_t before = revision(id);
        const int told = changes[id];
        ASSERT_EQ(seen(id, QStringLiteral("ana")).turn, seat);
        clock.advance(999ms);
        EXPECT_EQ(revision(id), before);
        clock.advance(1ms);
        EXPECT_EQ(revision(id), before + 1);
        EXPECT_EQ(changes[id], told + 1);
        const CcServerView view = seen(id, QStringLiteral("ana"));
        ASSERT_TRUE(view.last.has_value());
        EXPECT_EQ(view.last->seat, seat);
        EXPECT_FALSE(view.last->automatic);
    }
    const CcServerView mine = seen(id, QStringLiteral("ana"));
    EXPECT_EQ(mine.turn, 0);
    EXPECT_EQ(mine.moves, 3);
    ASSERT_TRUE(mine.deadlineAt && mine.serverNow);
    // Ana's turn began at the moment of this reading, so her whole allowance has to be left.
    EXPECT_EQ(*mine.deadlineAt - *mine.serverNow, ChineseCheckersReferee::personMillis);
    EXPECT_TRUE(offersMoves(mine));
}

TEST_F(CcRoomClock, SeatsLeftOpenAtTheStartArePlayedByComputers)
{
    const QString id = create("chinese_checkers", Json{{"players", 6}});
    start(id, {QStringLiteral("ben")});
    // The open seat stays null in the room's list of seats even though a computer plays it; only
    // the position's bots tell that it does.
    EXPECT_TRUE(room(id)["seats"][2].is_null());
    EXPECT_EQ(seen(id, QStringLiteral("ana")).bots, (std::vector<bool>{false, false, true, true, true, true}));
    ASSERT_EQ(act(id, QStringLiteral("ana"), offered(id, QStringLiteral("ana"))).status, 200);
    ASSERT_EQ(act(id, QStringLiteral("ben"), firstMove(room(id, QStringLiteral("ben"))["position"], 1)).status, 200);
    // The four open seats take a second each, then Ana is to move again.
    clock.advance(4000ms);
    const CcServerView view = seen(id, QStringLiteral("ana"));
    // Ana and ben have made two moves and seats 2 to 5 one each, which makes six.
    EXPECT_EQ(view.moves, 6);
    EXPECT_EQ(view.turn, 0);
}

TEST_F(CcRoomClock, ARematchInTheRoomStartsTheNextRoundWithTheSameComputers)
{
    const QString id = create("chinese_checkers", Json{{"players", 3}, {"bots", 1}});
    start(id, {QStringLiteral("ben")});
    EXPECT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "rematch"}}).status, 409) << "still running";
    // Ben leaves while ana is to move. When ana leaves as well, only the computer in seat 2 is
    // racing, so it wins and the room is finished.
    ASSERT_EQ(act(id, QStringLiteral("ben"), Json{{"type", "resign"}}).status, 200);
    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "resign"}}).status, 200);
    ASSERT_EQ(room(id)["phase"], "finished");
    EXPECT_EQ(seen(id, QStringLiteral("ana")).winner, 2);
    // Time passes between the end and the rematch, so that the deadline check at the end can tell
    // a clock started with the new round from one still counting from the old.
    clock.advance(5000ms);
    struct Case {
        const char* user;
        int status;
        const char* phase;
        std::vector<bool> wishes;
        int round;
    };
    // cai has no seat and changes nothing. Ana's wish also brings that of the computer in seat 2,
    // so only ben is missing. His wish completes the set, which starts round 2 and clears all the
    // wishes.
    for (const Case& c : std::vector<Case>{{"cai", 403, "finished", {false, false, false}, 1},
                                           {"ana", 200, "finished", {true, false, true}, 1},
                                           {"ben", 200, "playing", {false, false, false}, 2}}) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(act(id, QLatin1String(c.user), Json{{"type", "rematch"}}).status, c.status);
        EXPECT_EQ(room(id)["phase"], c.phase);
        const CcServerView view = seen(id, QStringLiteral("ana"));
        EXPECT_EQ(view.rematch, c.wishes);
        EXPECT_EQ(view.round, c.round);
    }
    const CcServerView next = seen(id, QStringLiteral("ana"));
    EXPECT_EQ(next.status, "playing");
    EXPECT_EQ(next.moves, 0);
    EXPECT_EQ(next.bots, (std::vector<bool>{false, false, true}));
    ASSERT_TRUE(next.deadlineAt && next.serverNow);
    EXPECT_EQ(*next.deadlineAt - *next.serverNow, ChineseCheckersReferee::personMillis);
}

} // namespace
