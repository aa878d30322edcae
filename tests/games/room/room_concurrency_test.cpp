// Two players on one realtime puzzle room, each with its own app state and social hub: simultaneous
// swaps, answers lost after the server applied them, a dropped socket, and seeded runs of intents with
// faults and locks. Nothing may be lost or applied twice, and both end on the server's room.
#include "games/room/room_numbers.h"
#include "social/game_event_watch.h"
#include "tests/games/room/room_fixture.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using Kind = GameRouteFault::Kind;

class RoomConcurrency : public RoomFixture {
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        ana = &client(QStringLiteral("ana"));
        ben = &client(QStringLiteral("ben"));
        roomId = playingPuzzle(QStringLiteral("ana"), QStringLiteral("ben"));
        for (RoomClient* c : {ana, ben}) {
            open(*c, roomId);
            watchRevisions(*c);
        }
        actionPath = ana->room().path() + QStringLiteral("/action");
    }

    // Records every revision the client shows, to prove it never goes back.
    void watchRevisions(RoomClient& c)
    {
        QObject::connect(c.session.get(), &kavo::RoomSession::changed, [this, &c] {
            if (!c.session->room()) return;
            const std::optional<std::int64_t> revision = roomRevision(*c.session->room());
            if (!revision) return;
            std::int64_t& highest = shown[c.userId];
            if (*revision < highest) wentBack = true;
            highest = std::max(highest, *revision);
        });
    }
    [[nodiscard]] bool quiet()
    {
        // Frames that already arrived are read even when no request is open.
        QCoreApplication::processEvents();
        return pumpUntil([this] {
            const QList<QNetworkReply*> replies = http.findChildren<QNetworkReply*>();
            return std::all_of(replies.begin(), replies.end(), [](const QNetworkReply* r) { return r->isFinished(); });
        });
    }
    // Lets debounced notices, polls and reconnections run, then waits for every request to end.
    void settle(std::chrono::milliseconds span = 100ms)
    {
        clock.advance(span);
        ASSERT_TRUE(quiet());
    }
    [[nodiscard]] std::int64_t serverRevision() const { return *roomRevision(*model.room(roomId)); }
    [[nodiscard]] std::int64_t serverMoves() const { return model.room(roomId)->at("position")["moves"].get<std::int64_t>(); }
    // Both show the server's last revision and the same room.
    void expectInStep()
    {
        const Json server = *model.room(roomId);
        for (RoomClient* c : {ana, ben}) {
            ASSERT_TRUE(c->room().room()) << c->userId.toStdString();
            const Json& room = *c->room().room();
            EXPECT_EQ(room["revision"], server["revision"]) << c->userId.toStdString();
            EXPECT_EQ(room["position"], server["position"]) << c->userId.toStdString();
            EXPECT_EQ(room["phase"], server["phase"]) << c->userId.toStdString();
        }
        EXPECT_FALSE(wentBack);
    }
    // A swap of two different cells.
    static Json randomSwap(std::mt19937_64& random)
    {
        const int a = int(random() % 9);
        const int b = int((a + 1 + random() % 8) % 9);
        return Json{{"type", "swap"}, {"a", a}, {"b", b}};
    }

    // 200 intents from the seed, then the checks.
    void runSeed(std::uint64_t seed);

    RoomClient* ana = nullptr;
    RoomClient* ben = nullptr;
    QString roomId;
    QString actionPath;
    std::map<QString, std::int64_t> shown;
    bool wentBack = false;
};

TEST_F(RoomConcurrency, BothSwapOnOneRevisionAndOneWins)
{
    const std::int64_t revision = serverRevision();
    auto first = started(ana->room().action(Json{{"type", "swap"}, {"a", 0}, {"b", 1}}));
    auto second = started(ben->room().action(Json{{"type", "swap"}, {"a", 2}, {"b", 3}}));
    ASSERT_TRUE(pumpUntil([&] { return first->done && second->done; }));
    EXPECT_NE(*first->value, *second->value);
    RoomClient& loser = *first->value ? *ben : *ana;
    EXPECT_FALSE(loser.room().pendingAction());
    EXPECT_EQ(serverRevision(), revision + 1);
    EXPECT_EQ(serverMoves(), 1);
    settle();
    expectInStep();
}

TEST_F(RoomConcurrency, AnAnswerLostAfterTheServerAppliedIsRetriedIdentically)
{
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {{"503", Kind::applyThen503}, {"cut off", Kind::applyThenCut}, {"held past the time-out", Kind::applyThenHold}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t moves = serverMoves();
        routes.fault("POST", actionPath, GameRouteFault::after(c.kind));
        // The connection is down for the reload that follows too.
        routes.fault("GET", ana->room().path(), GameRouteFault::refuse(503, QStringLiteral("Down")).of(QStringLiteral("ana")));
        const int posts = server.count("POST", actionPath);
        auto sent = started(ana->room().action(Json{{"type", "swap"}, {"a", 0}, {"b", 1}}));
        if (c.kind == Kind::applyThenHold) {
            ASSERT_TRUE(pumpUntil([&] { return server.count("POST", actionPath) == posts + 1; }));
            clock.advance(10s);
        }
        ASSERT_TRUE(pumpUntil([&] { return sent->done; }));
        EXPECT_FALSE(*sent->value);
        ASSERT_TRUE(quiet());
        ASSERT_TRUE(ana->room().pendingAction());
        EXPECT_EQ(serverMoves(), moves + 1);
        const Json body = *ana->room().pendingAction();

        EXPECT_TRUE(runSync(ana->room().action(body["action"], true)));
        QStringList sent2;
        for (const FakeRequest& request : server.requests())
            if (request.method == "POST" && request.path == actionPath) sent2 << QString::fromUtf8(request.body);
        EXPECT_EQ(sent2.last(), sent2[sent2.size() - 2]);
        EXPECT_EQ(dumpJson(parseJson(sent2.last())), dumpJson(body));
        EXPECT_EQ(serverMoves(), moves + 1);
        EXPECT_EQ(model.applications(QStringLiteral("ana"), jsonString(body["operation_id"]).value()), 1);
        settle();
        expectInStep();
    }
}

TEST_F(RoomConcurrency, ADroppedSocketCatchesUpByPollingAndReadyLoadsOnceMore)
{
    ASSERT_TRUE(pumpUntil([&] { return ana->room().eventsConnected() && ben->room().eventsConnected(); }));
    settle();
    // Ana's socket drops and her reconnection hangs; ben plays on.
    server.holdUpgrades(true);
    routes.drop(roomId, QStringLiteral("ana"));
    ASSERT_TRUE(pumpUntil([&] { return !ana->room().eventsConnected(); }));
    EXPECT_EQ(ana->room().pollInterval(), 2s);
    EXPECT_TRUE(runSync(ben->room().action(Json{{"type", "swap"}, {"a", 0}, {"b", 1}})));
    EXPECT_TRUE(runSync(ben->room().action(Json{{"type", "swap"}, {"a", 2}, {"b", 3}})));
    ASSERT_TRUE(quiet());
    EXPECT_LT(*roomRevision(*ana->room().room()), serverRevision());
    // Her poll comes first.
    const int earlier = loads(*ana);
    clock.advance(2s);
    ASSERT_TRUE(pumpUntil([&] { return loads(*ana) == earlier + 1 && !ana->room().loading(); }))
        << loads(*ana) - earlier << " loads";
    EXPECT_FALSE(ana->room().eventsConnected());
    EXPECT_EQ(*roomRevision(*ana->room().room()), serverRevision());

    // The hung handshake runs out, the next one opens: its "ready" brings one more load.
    server.holdUpgrades(false);
    const int before = loads(*ana);
    for (int step = 0; step < 60 && !ana->room().eventsConnected(); ++step) {
        clock.advance(500ms);
        ASSERT_TRUE(quiet());
    }
    ASSERT_TRUE(ana->room().eventsConnected());
    EXPECT_EQ(ana->room().pollInterval(), 30s);
    const int polled = loads(*ana) - before;
    clock.advance(GameEventWatch::debounce);
    ASSERT_TRUE(quiet());
    EXPECT_EQ(loads(*ana) - before, polled + 1);
    expectInStep();
}

// Seeded runs, each on a room of its own: intents of both players, alone or at once, with faults drawn
// from every kind and one player locked and unlocked now and then.
TEST_F(RoomConcurrency, SeededRunsLoseNothingAndApplyNothingTwice)
{
    for (const std::uint64_t seed : {1u, 2u, 3u, 5u, 8u, 13u}) {
        SCOPED_TRACE(seed);
        roomId = playingPuzzle(QStringLiteral("ana"), QStringLiteral("ben"));
        // Both earlier pages go before either new one is watched.
        ana->session.reset();
        ben->session.reset();
        shown.clear();
        wentBack = false;
        for (RoomClient* c : {ana, ben}) {
            open(*c, roomId);
            watchRevisions(*c);
        }
        actionPath = ana->room().path() + QStringLiteral("/action");
        runSeed(seed);
        if (HasFatalFailure()) return;
    }
}

void RoomConcurrency::runSeed(std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    struct Intent {
        QString userId;
        std::optional<QString> operationId;
    };
    std::vector<Intent> intents;
    std::map<QString, bool> locked{{QStringLiteral("ana"), false}, {QStringLiteral("ben"), false}};
    const auto setLocked = [&](RoomClient& c, bool lock) {
        locked[c.userId] = lock;
        c.state->lock().appLockEnabled = true;
        c.state->lock().unlocked = !lock;
        c.state->notifyFeatureChange(StateSlice::session);
    };
    // Sends one intent of the player (a retry of its unconfirmed action now and then); the operation id it
    // went out with, if it went out.
    const auto send = [&](RoomClient& c) {
        kavo::RoomSession& session = c.room();
        intents.push_back({c.userId, std::nullopt});
        const std::size_t index = intents.size() - 1;
        const bool retry = session.pendingAction() && random() % 2 == 0;
        const Json action = retry ? session.pendingAction()->at("action") : randomSwap(random);
        auto running = started(session.action(action, retry));
        if (session.busy() && session.pendingAction())
            intents[index].operationId = jsonString(session.pendingAction()->at("operation_id"));
        return running;
    };

    // What the room's setting-up applied is no intent of this run.
    std::set<QString> before;
    for (const QString& user : {QStringLiteral("ana"), QStringLiteral("ben")})
        for (const QString& operation : model.appliedOperations(user)) before.insert(user + u' ' + operation);

    for (int intent = 0; intent < 200;) {
        const std::uint64_t roll = random() % 20;
        if (roll == 0) {
            RoomClient& c = random() % 2 ? *ana : *ben;
            setLocked(c, !locked[c.userId]);
            settle();
            continue;
        }
        if (roll < 5) {
            // Both at once, on whatever revision each shows.
            auto first = send(*ana);
            auto second = send(*ben);
            intent += 2;
            ASSERT_TRUE(pumpUntil([&] { return first->done && second->done; }));
            settle();
            continue;
        }
        RoomClient& c = random() % 2 ? *ana : *ben;
        const std::uint64_t faultRoll = random() % 9;
        std::optional<GameRouteFault> fault;
        switch (faultRoll) {
        case 0: fault = GameRouteFault::refuse(409, QStringLiteral("Stale")); break;
        case 1: fault = GameRouteFault::refuse(503, QStringLiteral("Busy")); break;
        case 2: fault = GameRouteFault::after(Kind::applyThen503); break;
        case 3: fault = GameRouteFault::after(Kind::applyThenCut); break;
        case 4: fault = GameRouteFault::after(Kind::applyThenHold); break;
        case 5: fault = GameRouteFault::wait(std::chrono::milliseconds(100 + random() % 3000)); break;
        default: break;
        }
        const int posts = server.count("POST", actionPath);
        if (fault) routes.fault("POST", actionPath, *fault);
        if (fault && random() % 2)
            routes.fault("GET", c.room().path(), GameRouteFault::refuse(503, QStringLiteral("Down")).of(c.userId));
        auto running = send(c);
        ++intent;
        const bool out = server.count("POST", actionPath) > posts || intents.back().operationId;
        if (out && fault && (fault->kind == Kind::applyThenHold || fault->kind == Kind::delay)) {
            ASSERT_TRUE(pumpUntil([&] { return server.count("POST", actionPath) == posts + 1; }));
            clock.advance(fault->kind == Kind::delay ? fault->delay : 10s);
        }
        ASSERT_TRUE(pumpUntil([&] { return running->done; }));
        // A fault that found no request (the intent was not sent) is not left for the next one; a load's
        // fault goes to whichever page polls next.
        if (!out) routes.clearFaults();
        settle();
        for (int poll = 0; poll < 10 && routes.pendingFaults() > 0; ++poll) settle(2s);
        routes.clearFaults();
    }

    for (RoomClient* c : {ana, ben})
        if (locked[c->userId]) setLocked(*c, false);
    // A minute in half-second steps: every load that starts ends before the clock reaches its time-out.
    for (int step = 0; step < 120; ++step) settle(500ms);

    std::set<QString> sent;
    for (const Intent& intent : intents)
        if (intent.operationId) sent.insert(intent.userId + u' ' + *intent.operationId);
    for (const QString& user : {QStringLiteral("ana"), QStringLiteral("ben")}) {
        for (const QString& operation : model.appliedOperations(user)) {
            if (before.count(user + u' ' + operation)) continue;
            EXPECT_EQ(model.applications(user, operation), 1) << operation.toStdString();
            EXPECT_TRUE(sent.count(user + u' ' + operation)) << "applied without an intent: " << operation.toStdString();
        }
    }
    for (const Intent& intent : intents)
        if (intent.operationId) {
            EXPECT_LE(model.applications(intent.userId, *intent.operationId), 1);
        }
    expectInStep();
    EXPECT_EQ(shown[QStringLiteral("ana")], serverRevision());
    EXPECT_EQ(shown[QStringLiteral("ben")], serverRevision());
}

} // namespace
} // namespace kavo::test
