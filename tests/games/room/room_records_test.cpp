// Each player's record follows the end of the game as its own rules give it: every game of the hall ended
// each way it can end (mate, resignation, time, agreement, pass-out, a played-out table), read in both
// seated players' records.
#include "server/reversi_referee.h"
#include "tests/games/room/rooms_model_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// The tests share one room model on a virtual clock. Each helper reads the room afresh through it,
// so nothing here holds a stale copy of a game.
class RoomRecords : public ::testing::Test, protected RoomsModelDriver {
protected:
    // The outcome of the user's newest record.
    std::string newestOutcome(const QString& user)
    {
        // The request goes straight to the model, signed in as the user by the token "tok-" plus
        // the name. With a limit of 1 the only entry that can come back is the newest, which is
        // why index 0 is read below.
        const gameserver::GameRoomsRequest request{"GET", QStringLiteral("/social/games/records"), QStringLiteral("limit=1"),
                                                   QByteArray("Bearer tok-") + user.toUtf8(), {}};
        const Json records = model.handle(request).value_or(gameserver::GameRoomsReply{}).body;
        // "none" is no outcome of a game, so a missing record fails a comparison with "win",
        // "loss", "draw" or "abandoned" and shows up as such in the message.
        if (!records["recent"].is_array() || records["recent"].empty()) return "none";
        return records["recent"][0].value("my_outcome", std::string("none"));
    }
    // The user seated on the seat.
    [[nodiscard]] QString userOf(const QString& id, int seat) const
    {
        // A seat that holds no string gives an empty name rather than an error.
        return jsonString(room(id)["seats"][std::size_t(seat)]).value_or(QString());
    }
    // Lets the clock run until the room's game is over: deadlines play the seats that do not act.
    void playOut(const QString& id)
    {
        // The bound keeps a game that never ends from hanging the test: 20000 steps of 30 s are
        // 600000 s, almost seven days of virtual time, after which the phase check below fails
        // with the position in its message.
        for (int step = 0; step < 20000 && room(id)["phase"] == "playing"; ++step) clock.advance(30s);
        ASSERT_EQ(room(id)["phase"], "finished") << dumpJson(room(id)["position"]).toStdString();
    }
    // Plays the moves in turn from the seat to move.
    void play(const QString& id, const std::vector<Json>& moves)
    {
        for (const Json& move : moves) {
            // Read again before every move, because the move just played may have changed it. The
            // mover is looked up by seat, so the same list of moves works whoever was dealt the
            // first turn.
            const int turn = room(id)["position"]["turn"].get<int>();
            const gameserver::GameRoomsReply reply = act(id, userOf(id, turn), move);
            ASSERT_EQ(reply.status, 200) << dumpJson(move).toStdString() << dumpJson(reply.body).toStdString();
        }
    }
};

Json chessMove(const char* from, const char* to) { return Json{{"type", "move"}, {"from", from}, {"to", to}}; }

// Two tests run through this list. Each entry must be able to start with the creator and one
// guest.
const char* const twoSeatGames[] = {"chess",  "xiangqi",     "gomoku",         "renju",           "reversi",          "connect_four",
                                    "hex",    "draughts_10", "checkers",       "draughts_russian", "draughts_brazilian", "go_9",
                                    "go_13",  "go_19",       "chinese_checkers"};

TEST_F(RoomRecords, EveryGameEndedByItsRulesCountsAWinAndALossInTheRecords)
{
    // One row for each game and way of ending. The winner is a function of the ended position and
    // not a fixed seat, since in some games the seat that wins depends on how the colours were
    // dealt.
    struct Expected {
        const char* game;
        const char* how;
        Json options;
        std::function<void(const QString&)> end;
        // The seat that wins; none: a draw.
        std::function<std::optional<int>(const Json& position)> winner;
    };
    // Seat 1 resigns whether or not it is to move, so seat 0 is the winner in every game without
    // looking at the position.
    const auto resignBySeatOne = [this](const QString& id) {
        ASSERT_EQ(act(id, userOf(id, 1), Json{{"type", "resign"}}).status, 200);
    };
    const auto seatZero = [](const Json&) { return std::optional<int>(0); };
    const auto timeOut = [this](const QString& id) {
        // The seat to move lets its minute run out; a request finds the game over.
        clock.advance(61s);
        static_cast<void>(call("GET", QStringLiteral("/social/games/") + id, QStringLiteral("ana")));
    };
    // The turn stays with the seat whose time ran out: if the ended position says turn 1, the
    // winner is 1 - 1 = 0.
    const auto notToMove = [](const Json& position) { return std::optional<int>(1 - position["turn"].get<int>()); };
    std::vector<Expected> cases;
    // Fifteen games give fifteen resignations and fourteen time-outs, as Chinese checkers has no
    // timed row. With the three special endings below that makes 32 cases.
    for (const char* game : twoSeatGames) {
        cases.push_back({game, "resignation", Json{{"players", 2}}, resignBySeatOne, seatZero});
        if (std::string(game) != "chinese_checkers")
            cases.push_back({game, "time", Json{{"time_control", "move60"}}, timeOut, notToMove});
    }
    // The shortest mate: Black's queen mates on h4 with the fourth half-move. The winner is
    // therefore the seat that is not white_seat, for example seat 0 when White sits on 1.
    cases.push_back({"chess", "mate", Json::object(),
                     [this](const QString& id) {
                         play(id, {chessMove("f2", "f3"), chessMove("e7", "e5"), chessMove("g2", "g4"), chessMove("d8", "h4")});
                     },
                     [](const Json& position) { return std::optional<int>(1 - position["white_seat"].get<int>()); }});
    // The offer and the acceptance must come from different players. The empty winner makes the
    // loop below expect "draw" in both records.
    cases.push_back({"chess", "agreement", Json::object(),
                     [this](const QString& id) {
                         ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "draw_offer"}}).status, 200);
                         ASSERT_EQ(act(id, QStringLiteral("ben"), Json{{"type", "draw_accept"}}).status, 200);
                     },
                     [](const Json&) { return std::optional<int>(); }});
    cases.push_back({"go_9", "pass-out", Json::object(),
                     [this](const QString& id) { play(id, {Json{{"type", "pass"}}, Json{{"type", "pass"}}}); },
                     // On an empty board the komi decides: white wins.
                     [](const Json& position) { return std::optional<int>(position["seat_stones"][0] == "white" ? 0 : 1); }});
    for (const Expected& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " by " + c.how);
        const QString id = create(c.game, c.options);
        start(id, {QStringLiteral("ben")});
        // An ASSERT that fails inside the ending leaves only that lambda, not the test, so the
        // phase is asserted again before the records are read.
        c.end(id);
        const Json ended = room(id);
        ASSERT_EQ(ended["phase"], "finished") << dumpJson(ended["position"]).toStdString();
        const std::optional<int> winner = c.winner(ended["position"]);
        // Without a winner both seats expect "draw". With winner 1, seat 0 expects "loss" and seat
        // 1 "win".
        for (int seat = 0; seat < 2; ++seat)
            EXPECT_EQ(newestOutcome(userOf(id, seat)), !winner ? "draw" : *winner == seat ? "win" : "loss") << "seat " << seat;
    }
}

TEST_F(RoomRecords, ATablePlayedOutCountsEachSeatAsTheGameRanksIt)
{
    // Each game names its winners in its own field and form, so every row brings its own test for
    // a seat. The guests are listed without the creator, who holds a seat as well.
    struct Table {
        const char* game;
        Json options;
        std::vector<QString> guests;
        // Whether the seat is among the winners of the ended position.
        std::function<bool(const Json& position, int seat)> wins;
    };
    // Ludo, paodekuai and doudizhu name seats, the last as a list since two farmers can win
    // together. Guandan names a team: winner_team 0 means seats 0 and 2. Riichi gives ranks by
    // seat, and only rank 1 counts as a win.
    const std::vector<Table> tables{
        {"ludo", Json{{"rule", "ludo"}, {"players", 2}}, {QStringLiteral("ben")},
         [](const Json& p, int seat) { return p["winner"] == seat; }},
        {"doudizhu", Json::object(), {QStringLiteral("ben"), QStringLiteral("cai")},
         [](const Json& p, int seat) { return std::ranges::find(p["winners"], Json(seat)) != p["winners"].end(); }},
        {"paodekuai", Json::object(), {QStringLiteral("ben"), QStringLiteral("cai")},
         [](const Json& p, int seat) { return p["winner"] == seat; }},
        // Partners sit opposite.
        {"guandan", Json::object(), {QStringLiteral("ben"), QStringLiteral("cai"), QStringLiteral("dan")},
         [](const Json& p, int seat) { return p["winner_team"] == seat % 2; }},
        {"mahjong_riichi", Json{{"length", "east"}}, {QStringLiteral("ben"), QStringLiteral("cai"), QStringLiteral("dan")},
         [](const Json& p, int seat) { return p["final"]["ranks"][std::size_t(seat)] == 1; }},
    };
    for (const Table& table : tables) {
        SCOPED_TRACE(table.game);
        const QString id = create(table.game, table.options);
        start(id, table.guests);
        // Nobody acts here; the deadlines play every seat to the end.
        playOut(id);
        const Json position = room(id)["position"];
        int wins = 0;
        // One more seat than guests, for the creator: three guests mean seats 0 to 3.
        for (std::size_t seat = 0; seat < table.guests.size() + 1; ++seat) {
            const bool won = table.wins(position, int(seat));
            wins += won ? 1 : 0;
            EXPECT_EQ(newestOutcome(userOf(id, int(seat))), won ? "win" : "loss") << "seat " << seat;
        }
        // Without this a position that names no winner would pass, as every seat would expect
        // "loss" and could find it.
        EXPECT_GT(wins, 0);
    }
}

TEST_F(RoomRecords, TheSeatThatStaysInARunningTwoSeatGameWinsItInTheRoomAndTheRecords)
{
    // Ben is seated on 1 and leaves at once, before any move. Seat 0 must win even if it was not
    // to move.
    for (const char* game : twoSeatGames) {
        SCOPED_TRACE(game);
        const QString id = create(game, Json{{"players", 2}});
        start(id, {QStringLiteral("ben")});
        ASSERT_EQ(act(id, QStringLiteral("ben"), Json{{"type", "leave"}}).status, 200);
        const Json ended = room(id);
        EXPECT_EQ(ended["phase"], "finished");
        EXPECT_EQ(ended["position"]["winner"], 0);
        EXPECT_EQ(newestOutcome(QStringLiteral("ana")), "win");
        EXPECT_EQ(newestOutcome(QStringLiteral("ben")), "loss");
    }
}

TEST_F(RoomRecords, ALeaversPartnerLosesWithTheLeaversSide)
{
    // Guandan: ben leaves, his partner dan loses with him; ana and cai win.
    const QString guandan = create("guandan");
    // Seating follows the order of joining: ana 0, ben 1, cai 2, dan 3. Ben and dan are on the odd
    // seats and so on one side.
    start(guandan, {QStringLiteral("ben"), QStringLiteral("cai"), QStringLiteral("dan")});
    ASSERT_EQ(act(guandan, QStringLiteral("ben"), Json{{"type", "leave"}}).status, 200);
    for (const auto& [user, outcome] : std::vector<std::pair<QString, std::string>>{
             {QStringLiteral("ana"), "win"}, {QStringLiteral("ben"), "loss"}, {QStringLiteral("cai"), "win"}, {QStringLiteral("dan"), "loss"}})
        EXPECT_EQ(newestOutcome(user), outcome) << user.toStdString();

    // Dou dizhu: a farmer leaves once the landlord is known; the other farmer loses with him.
    const QString doudizhu = create("doudizhu");
    start(doudizhu, {QStringLiteral("ben"), QStringLiteral("cai")});
    // The landlord is null until the bidding settles it, and the deadlines bid for the idle seats.
    // The limit of 200 steps is 6000 s of virtual time.
    for (int step = 0; step < 200 && room(doudizhu)["position"]["landlord"].is_null(); ++step) clock.advance(30s);
    const int landlord = room(doudizhu)["position"]["landlord"].get<int>();
    // The two seats after the landlord are the farmers, counted round the table of three: landlord
    // 2 gives leaver 0 and partner 1.
    const int leaver = (landlord + 1) % 3;
    const int partner = (landlord + 2) % 3;
    ASSERT_EQ(act(doudizhu, userOf(doudizhu, leaver), Json{{"type", "leave"}}).status, 200);
    EXPECT_EQ(newestOutcome(userOf(doudizhu, landlord)), "win");
    EXPECT_EQ(newestOutcome(userOf(doudizhu, leaver)), "loss");
    EXPECT_EQ(newestOutcome(userOf(doudizhu, partner)), "loss");
}

TEST_F(RoomRecords, AMoveClockThatRunsOutEndsTheGameByItselfAndTellsTheWatchers)
{
    const QString id = create("chess", Json{{"time_control", "move60"}});
    start(id, {QStringLiteral("ben")});
    // Taken before the clock runs, so that the loser is known independently of the ended position.
    const int toMove = room(id)["position"]["turn"].get<int>();
    const int changesBefore = changes[id];
    const std::int64_t revisionBefore = revision(id);
    // Exactly the minute and not a second more: the timer must fire on the limit itself.
    clock.advance(60s);
    // No request came: the room ended on its own timer, one change like an action's.
    EXPECT_EQ(changes[id], changesBefore + 1);
    EXPECT_EQ(revision(id), revisionBefore + 1);
    const Json ended = room(id);
    EXPECT_EQ(ended["phase"], "finished");
    EXPECT_EQ(ended["position"]["reason"], "timeout");
    EXPECT_EQ(ended["position"]["winner"], 1 - toMove);
}

TEST_F(RoomRecords, AMoveAfterWhichTheOpponentMustPassGivesTheMoverAWholeMoveAgain)
{
    // A reversi game up to a move that leaves the opponent without one, from the referee's own play.
    const gameserver::ReversiReferee reversi;
    // A fixed seed makes the search for the position repeatable.
    gameserver::GameRandom random(3);
    std::optional<Json> before;
    std::optional<Json> passing;
    // Games are played until one contains the wanted move; the limit only stops a search that
    // finds none, which the assertion after the loop reports.
    for (int game = 0; game < 500 && !passing; ++game) {
        Json position = reversi.start(2, Json::object(), random);
        while (!passing && position["status"] == "playing") {
            const int mover = position["turn"].get<int>();
            const std::optional<Json> move = reversi.botAction(position, mover, random);
            ASSERT_TRUE(move);
            Json next = *reversi.apply(position, mover, *move).position;
            // The turn normally goes to the other seat. If the mover is to move again while the
            // game still runs, the opponent had no move and was passed over. The position before
            // the move is kept, as the test has to play that move itself.
            if (next["status"] == "playing" && next["turn"] == mover) {
                before = position;
                passing = move;
            }
            position = std::move(next);
        }
    }
    ASSERT_TRUE(passing);
    const QString id = create("reversi", Json{{"time_control", "move60"}});
    start(id, {QStringLiteral("ben")});
    (*before)["family"] = "board";
    // The found position replaces the opening one of a timed room, so the passing move can be sent
    // as an ordinary action.
    ASSERT_TRUE(model.setPosition(id, *before));
    const int mover = (*before)["turn"].get<int>();

    // Leaves 10 s of the minute. Had the mover merely kept the running clock, the 15 s further
    // down would end the game; a full 60000 ms carries it through, and 15 + 45 = 60 s then ends it
    // on the limit.
    clock.advance(50s);
    ASSERT_EQ(act(id, userOf(id, mover), *passing).status, 200);
    Json position = room(id)["position"];
    EXPECT_EQ(position["turn"], mover);
    EXPECT_EQ(position["clock"]["left"][std::size_t(mover)], 60'000);
    clock.advance(15s);
    EXPECT_EQ(room(id)["phase"], "playing");
    clock.advance(45s);
    EXPECT_EQ(room(id)["position"]["reason"], "timeout");
}

TEST_F(RoomRecords, AGameWithoutAResultCountsForNobody)
{
    // A match-3 challenge nobody finished runs out.
    const QString match3 = create("match3", Json{{"players", 2}});
    start(match3, {QStringLiteral("ben")});
    // At most 24 * 14 = 336 steps of an hour, two weeks in all; the loop stops as soon as the
    // challenge has run out.
    for (int hour = 0; hour < 24 * 14 && room(match3)["phase"] == "playing"; ++hour) clock.advance(std::chrono::hours(1));
    ASSERT_EQ(room(match3)["position"]["reason"], "expired");
    EXPECT_EQ(newestOutcome(QStringLiteral("ana")), "abandoned");
    EXPECT_EQ(newestOutcome(QStringLiteral("ben")), "abandoned");

    // A quiz left by all but one.
    const QString quiz = create("tacit_quiz", Json{{"players", 2}});
    start(quiz, {QStringLiteral("ben")});
    // Unlike in the two-seat games above, the player who stays does not win: both records say
    // "abandoned".
    ASSERT_EQ(act(quiz, QStringLiteral("ben"), Json{{"type", "leave"}}).status, 200);
    ASSERT_EQ(room(quiz)["position"]["reason"], "left");
    EXPECT_EQ(newestOutcome(QStringLiteral("ana")), "abandoned");
    EXPECT_EQ(newestOutcome(QStringLiteral("ben")), "abandoned");
}

} // namespace
} // namespace kavo::test
