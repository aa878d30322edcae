// What the rooms model asks of a game's referee and does with its answers: the position each viewer may
// see, time that moves a game on by itself, computer seats, a room's own seeded randomness and the rematch
// inside the room. Ludo is the referee that uses all of it; the two-seat games keep the whole position.
#include "games/ludo/ludo_model.h"
#include "games/ludo/ludo_state.h"
#include "games/ludo/ludo_view.h"
#include "tests/games/room/rooms_model_driver.h"
#include "tests/support/fake_game_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/pump_until.h"

#include <QNetworkRequest>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <chrono>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// GoogleTest builds a new fixture for each test, and the driver is a base of it, so a test starts
// with its own model, clock and change counts.
class GameReferees : public ::testing::Test, protected RoomsModelDriver {
protected:
    // Reads the room afresh on each call, so a position held from before an act() or a clock
    // advance is stale. Without a viewer the answer is the one for nobody, which in ludo carries
    // no choices; to learn what a person may do, pass that person's id.
    [[nodiscard]] Json position(const QString& roomId, const std::optional<QString>& viewer = std::nullopt) const
    {
        return room(roomId, viewer)["position"];
    }
    [[nodiscard]] int turn(const QString& roomId) const { return position(roomId)["turn"].get<int>(); }
    // A computer is told by the prefix of its seat's id alone. Where the seat holds no text, the
    // empty fallback fails the prefix test and the seat counts as not a computer's.
    [[nodiscard]] bool isComputer(const QString& roomId, int seat) const
    {
        return jsonString(room(roomId)["seats"][std::size_t(seat)]).value_or(QString()).startsWith(u"bot:");
    }
};

// The position is built by hand and put in with setPosition, so what each viewer is offered does
// not hang on the dice.
TEST_F(GameReferees, EachViewerSeesTheChoicesAndTheRollOnlyOnItsOwnTurn)
{
    const QString id = create("ludo", Json{{"rule", "ludo"}, {"players", 3}});
    // ana made the room and holds seat 0, ben and cai take seats 1 and 2, and dan stays a viewer
    // without a seat.
    start(id, {QStringLiteral("ben"), QStringLiteral("cai")});
    // Seat 1 has rolled a three with two pieces out: a choice to make.
    ludo::LudoState state = ludo::ludoNew("ludo", 3, {false, false, false}, 1, clock.now().millis());
    // The pieces at 0 and 5 are on their way and the two at -1 are not out yet. A three moves just
    // the first two, which gives ben the two choices expected below, pieces 0 and 1.
    state.pieces[1] = {0, 5, -1, -1};
    state.phase = "select";
    state.die = 3;
    Json stored = ludo::toJson(state);
    stored["family"] = "ludo";
    ASSERT_TRUE(model.setPosition(id, stored));

    struct Case {
        std::optional<QString> viewer;
        int choices;
    };
    // ben has the turn, so his view is the full one that the others are measured against.
    const Json whole = position(id, QStringLiteral("ben"));
    for (const Case& c : std::vector<Case>{{QStringLiteral("ana"), 0}, {QStringLiteral("ben"), 2}, {QStringLiteral("cai"), 0},
                                           {QStringLiteral("dan"), 0}, {std::nullopt, 0}}) {
        Json seen = position(id, c.viewer);
        EXPECT_EQ(seen["choices"].size(), std::size_t(c.choices)) << c.viewer.value_or("nobody").toStdString();
        EXPECT_FALSE(seen["can_roll"].get<bool>());
        // A view with its choices emptied must still be a complete position that the view's parser
        // accepts.
        EXPECT_NO_THROW(static_cast<void>(ludo::LudoView::parse(seen)));
        // Nothing else differs between viewers.
        seen["choices"] = whole["choices"];
        // The choices were overwritten with ben's just above, so this compares all the other
        // fields. can_roll may stay in the comparison because in the select phase it is false for
        // ben as well.
        EXPECT_EQ(seen, whole) << c.viewer.value_or("nobody").toStdString();
    }
    EXPECT_EQ(position(id, QStringLiteral("ben"))["choices"][1]["piece"], 1);

    state.phase = "roll";
    // Goes with the phase: a seat that has yet to roll has no die.
    state.die.reset();
    stored = ludo::toJson(state);
    stored["family"] = "ludo";
    ASSERT_TRUE(model.setPosition(id, stored));
    for (const auto& [viewer, canRoll] : std::vector<std::pair<QString, bool>>{{QStringLiteral("ana"), false},
                                                                                {QStringLiteral("ben"), true},
                                                                                {QStringLiteral("dan"), false}})
        EXPECT_EQ(position(id, viewer)["can_roll"], canRoll) << viewer.toStdString();
}

TEST_F(GameReferees, ATwoSeatGameKeepsShowingEveryViewerTheWholePosition)
{
    const QString id = create("chess");
    start(id, {QStringLiteral("ben")});
    const Json whole = position(id);
    // cai has no seat here, so this covers a mere viewer as well as both players; the position to
    // match was read with no viewer at all.
    for (const char* viewer : {"ana", "ben", "cai"}) EXPECT_EQ(position(id, QLatin1String(viewer)), whole) << viewer;
    EXPECT_EQ(clock.pendingTimers(), 0u); // nothing moves a chess game on by itself without a move clock
}

TEST_F(GameReferees, AComputerSeatActsOneSecondAfterItsTurnBeginsOneChangePerStep)
{
    const QString id = create("ludo", Json{{"rule", "flight"}, {"players", 4}, {"bots", 3}});
    start(id);
    // Stops early if the game ends within the 40 steps, since a finished game has no turn left to
    // play.
    for (int step = 0; step < 40 && room(id)["phase"] == "playing"; ++step) {
        const int seat = turn(id);
        if (!isComputer(id, seat)) {
            // The person plays at once; a choice takes the first piece offered.
            const Json own = position(id, QStringLiteral("ana"));
            // Relies on ana never being left with the turn when she can neither roll nor choose;
            // choices[0] would then read past an empty array. The conditional builds just the
            // branch it takes, so the choices are not touched on a roll.
            const Json action = own["can_roll"].get<bool>() ? Json{{"type", "ludo_roll"}}
                                                            : Json{{"type", "ludo_move"}, {"piece", own["choices"][0]["piece"]}};
            ASSERT_EQ(act(id, QStringLiteral("ana"), action).status, 200);
            continue;
        }
        const std::int64_t before = revision(id);
        const int told = changes[id];
        // Stopping at 999 ms and then adding one more pins the delay from both sides. A revision
        // exactly one higher also shows that a roll and the move after it are not taken together:
        // the move waits for its own second.
        clock.advance(999ms);
        EXPECT_EQ(revision(id), before) << "step " << step;
        clock.advance(1ms);
        EXPECT_EQ(revision(id), before + 1) << "step " << step;
        EXPECT_EQ(changes[id], told + 1) << "step " << step;
    }
}

TEST_F(GameReferees, EachTimedStepReachesTheRoomsSocketAsOneChange)
{
    FakeServer server;
    FakeGameRoutes routes(server, model, clock);
    const QString id = create("ludo", Json{{"players", 2}, {"bots", 1}});
    start(id);
    // With ana on auto-play both seats move by the timer, so the room goes on with no further
    // request.
    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "trust"}}).status, 200);
    QWebSocket socket;
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/social/games/%2/events").arg(server.port()).arg(id)));
    // ben has no seat in this room, which ana and the computer fill, so the frames reach a mere
    // viewer.
    request.setRawHeader("Authorization", "Bearer tok-ben");
    QStringList frames;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&frames](const QString& text) { frames << text; });
    socket.open(request);
    // One frame comes on connecting, before any step. Waiting for it makes sure the socket is
    // listening before the clock moves, and it is the 1 in the counts below.
    ASSERT_TRUE(pumpUntil([&] { return frames.size() == 1; }));
    const QString changed = dumpJsonText(Json{{"type", "room_changed"}, {"room_id", id}});
    for (int step = 1; step <= 3; ++step) {
        const std::int64_t before = revision(id);
        clock.advance(1s);
        // The virtual clock changes the model at once, but the frame travels through a real socket
        // and needs the event loop to run.
        ASSERT_TRUE(pumpUntil([&] { return frames.size() == 1 + step; })) << "step " << step;
        EXPECT_EQ(frames.last(), changed);
        EXPECT_EQ(revision(id), before + 1);
    }
}

TEST_F(GameReferees, APersonsDeadlineRunsOutAndTheSeatGoesOnAutoPlay)
{
    const QString id = create("ludo", Json{{"rule", "ludo"}, {"players", 2}});
    start(id, {QStringLiteral("ben")});
    // Read from the room rather than assumed, so the test holds whichever seat begins.
    const int first = turn(id);
    const std::int64_t before = revision(id);
    clock.advance(14'999ms);
    EXPECT_EQ(revision(id), before);
    clock.advance(1ms);
    EXPECT_EQ(revision(id), before + 1);
    EXPECT_EQ(position(id)["events"].back()["seat"], first);
    // Two time-outs of the same seat put it on auto-play: its steps then come a second apart.
    for (int minute = 0; minute < 20 && !position(id)["trusted"][std::size_t(first)].get<bool>(); ++minute) clock.advance(15s);
    ASSERT_TRUE(position(id)["trusted"][std::size_t(first)].get<bool>());
    EXPECT_GT(clock.pendingTimers(), 0u);
}

TEST_F(GameReferees, ComputerSeatsAreAddedAndRemovedByTheHostWhileWaiting)
{
    const QString id = create("ludo", Json{{"players", 4}, {"bots", 1}});
    ASSERT_EQ(act(id, QStringLiteral("ben"), Json{{"type", "join"}}).status, 200);
    struct Case {
        const char* user;
        Json action;
        int status;
        std::vector<const char*> seats; // after the action; "" open
    };
    // The rows run in order on one room, each starting from the seats the row before left, so none
    // can be moved or dropped alone. A new computer gets the lowest free number: with bot:2 still
    // seated and bot:1 removed, the last row seats bot:1 again, not bot:3.
    const std::vector<Case> cases{
        {"ben", Json{{"type", "add_bot"}}, 400, {"ana", "ben", "", "bot:1"}},
        {"ana", Json{{"type", "add_bot"}}, 200, {"ana", "ben", "bot:2", "bot:1"}},
        {"ana", Json{{"type", "remove_bot"}, {"seat", 1}}, 400, {"ana", "ben", "bot:2", "bot:1"}},
        {"ana", Json{{"type", "remove_bot"}, {"seat", 9}}, 400, {"ana", "ben", "bot:2", "bot:1"}},
        {"ana", Json{{"type", "remove_bot"}}, 400, {"ana", "ben", "bot:2", "bot:1"}},
        {"ben", Json{{"type", "remove_bot"}, {"seat", 3}}, 400, {"ana", "ben", "bot:2", "bot:1"}},
        {"ana", Json{{"type", "add_bot"}}, 400, {"ana", "ben", "bot:2", "bot:1"}}, // no open seat
        {"ana", Json{{"type", "remove_bot"}, {"seat", 3}}, 200, {"ana", "ben", "bot:2", ""}},
        {"ana", Json{{"type", "add_bot"}}, 200, {"ana", "ben", "bot:2", "bot:1"}},
    };
    for (const Case& c : cases) {
        const gameserver::GameRoomsReply reply = act(id, QLatin1String(c.user), c.action);
        EXPECT_EQ(reply.status, c.status) << c.user << " " << c.action.dump();
        if (reply.status != 200) {
            EXPECT_FALSE(jsonString(reply.body["detail"]).value_or(QString()).isEmpty());
        }
        Json seats = Json::array();
        // An open seat is null in the room's JSON, so the empty string is turned into null before
        // comparing.
        for (const char* seat : c.seats) seats.push_back(*seat ? Json(seat) : Json());
        EXPECT_EQ(room(id)["seats"], seats) << c.user << " " << c.action.dump();
    }
    // Computers count as ready: ben alone holds the start back.
    EXPECT_FALSE(room(id, QStringLiteral("ana"))["can_start"].get<bool>());
    ASSERT_EQ(act(id, QStringLiteral("ben"), Json{{"type", "ready"}}).status, 200);
    EXPECT_TRUE(room(id, QStringLiteral("ana"))["can_start"].get<bool>());
    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "start"}}).status, 200);
    EXPECT_EQ(position(id)["bots"], Json::array({false, false, true, true}));
    // ana is the host and seat 3 does hold a computer, so the started game is the one reason left
    // to refuse.
    const gameserver::GameRoomsReply late = act(id, QStringLiteral("ana"), Json{{"type", "remove_bot"}, {"seat", 3}});
    EXPECT_EQ(late.status, 400);
    EXPECT_EQ(jsonString(late.body["detail"]).value(), QStringLiteral("Computers are seated only before the game starts"));
}

TEST_F(GameReferees, ARequestFirstTakesTheStepsDueByItsTime)
{
    const QString id = create("ludo", Json{{"players", 2}, {"bots", 1}});
    start(id);
    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "trust"}}).status, 200);
    const std::int64_t before = revision(id);
    // The wall clock moves on without the timer firing, as while a journal replays its requests.
    clock.setWallTime(Timestamp::fromMicros(clock.now().micros() + 3'500'000));
    // Reading the revision does not catch the room up; the GET below does.
    EXPECT_EQ(revision(id), before);
    EXPECT_EQ(call("GET", QStringLiteral("/social/games/") + id, QStringLiteral("ana")).status, 200);
    // At 3.5 s past the trust action the steps of 1, 2 and 3 s are due and the fourth, at 4 s, is
    // not.
    EXPECT_EQ(revision(id), before + 3); // one step a second
    EXPECT_EQ(changes[id], 3 + 3);       // created, started, trusted, and each step
}

// The dice of a room of ana and three computers over a minute of play.
std::vector<Json> diceOf(std::uint64_t seed, int rooms)
{
    // A driver of its own, so two calls of diceOf share nothing but the seed they are given.
    RoomsModelDriver driver(seed);
    QString id;
    // Only the last room is played; the ones before it are made just to put it later in the
    // model's order.
    for (int made = 0; made < rooms; ++made) id = driver.create("ludo", Json{{"players", 4}, {"bots", 3}});
    EXPECT_EQ(driver.act(id, QStringLiteral("ana"), Json{{"type", "trust"}}).status, 409); // not started yet
    driver.start(id);
    EXPECT_EQ(driver.act(id, QStringLiteral("ana"), Json{{"type", "trust"}}).status, 200);
    driver.clock.advance(std::chrono::seconds(60));
    EXPECT_EQ(driver.room(id)["phase"], "playing") << driver.room(id).dump();
    const Json events = driver.room(id)["position"]["events"];
    std::vector<Json> dice;
    for (const Json& event : events)
        if (event["kind"] == "roll") dice.push_back(Json::array({event["seat"], event["die"]}));
    return dice;
}

TEST_F(GameReferees, ASeededRoomRepeatsItsDice)
{
    const std::vector<Json> once = diceOf(7, 1);
    // Two empty lists would be equal, and the repeat below would then prove nothing.
    ASSERT_FALSE(once.empty());
    EXPECT_EQ(diceOf(7, 1), once);
    EXPECT_NE(diceOf(8, 1), once);
    EXPECT_NE(diceOf(7, 2), once); // the second room of the same seed draws its own
}

TEST_F(GameReferees, ARematchInTheRoomStartsTheNextRound)
{
    const QString id = create("ludo", Json{{"rule", "ludo"}, {"players", 2}, {"bots", 1}});
    start(id);
    EXPECT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "rematch"}}).status, 409);
    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "trust"}}).status, 200);
    // No turn waits for a person now, so one advance plays the game to its end; two hours leave
    // room for 7,200 steps of a second.
    clock.advance(std::chrono::hours(2));
    ASSERT_EQ(room(id)["phase"], "finished");
    EXPECT_EQ(position(id)["round"], 1);
    EXPECT_EQ(act(id, QStringLiteral("cai"), Json{{"type", "rematch"}}).status, 403);
    // One request is enough, as ana is the only person seated and the computer need not ask.
    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "rematch"}}).status, 200);
    EXPECT_EQ(room(id)["phase"], "playing");
    EXPECT_EQ(position(id)["round"], 2);
    EXPECT_EQ(position(id)["status"], "playing");
}

} // namespace
} // namespace kavo::test
