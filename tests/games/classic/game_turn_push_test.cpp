// The game-turn push row against the fake server: shown only once read, on unless the server says false,
// the subtitle and the switch following the app's push switch, a failed write moving it back, and a
// read of another session dropped.
#include "games/classic/game_turn_push_tile.h"
#include "settings/verad_settings_switch_row.h"
#include "tests/games/classic/classic_stage_fixture.h"
#include "texts/local_text.h"

namespace kavo::test {
namespace {

// Drives the push row through a read and a write of one preference path on the fake server.
// answer() sets what the read returns, make() builds the tile with an API client on the test's own
// HTTP and clock, and the tests wait with pumpUntil until the tile has finished. A tile reads when
// it is made, so the answer and the app's push setting have to be in place first. The row exists
// only after a read that succeeded for the session still signed in.
const QString kPath = QStringLiteral("/social/games/preferences");

class GameTurnPush : public ClassicStageTest {
protected:
    // The tile asks for a client with a given token, and the client keeps that token for good: a
    // later change of the session's token does not reach requests already made with it.
    GameTurnPushTile* make(bool enabled = true)
    {
        AppState* s = me->state.get();
        auto* tile = new GameTurnPushTile(state(), [this, s](std::optional<QString> token) {
            ApiClient::Options options;
            options.config = s->config();
            options.tokenSource = [token] { return token; };
            options.httpClient = &http;
            options.clock = &clock;
            return ApiClient(std::move(options));
        }, stageHost);
        tile->setEnabled(enabled); // as its host does; the host never shows it: the tile shows itself once read
        return tile;
    }
    void answer(Json preferences, int status = 200)
    {
        server.route("GET", kPath, [preferences, status](const FakeRequest&) {
            return FakeReply::json(dumpJson(Json{{"preferences", preferences}}), status);
        });
    }
    // True only after a successful read, as a failed or dropped one leaves no row; tests of those
    // wait for reading() to end instead.
    static bool readDone(GameTurnPushTile* tile) { return tile->row() != nullptr; }
};

TEST_F(GameTurnPush, TheServerValueShowsTheRow)
{
    // value is the switch itself, subtitle the state told to the user; the two part when push is
    // off in the app.
    struct Case {
        const char* name;
        Json preferences;
        bool push;
        bool value;
        QString subtitle;
    };
    // Only a real false turns the switch off: a missing key or the text "no" counts as on. In the
    // last case the server says true, so the switch stays on while the subtitle reads Off.
    for (const Case& c : {Case{"no value", Json::object(), true, true, QStringLiteral("On")},
                          Case{"off", Json{{"game_turns", false}}, true, false, QStringLiteral("Off")},
                          Case{"something else", Json{{"game_turns", "no"}}, true, true, QStringLiteral("On")},
                          Case{"push off in the app", Json{{"game_turns", true}}, false, true, QStringLiteral("Off")}}) {
        state().onboarding().pushNotificationsEnabled = c.push;
        answer(c.preferences);
        GameTurnPushTile* tile = make(c.push);
        EXPECT_TRUE(tile->isHidden()) << c.name;
        ASSERT_TRUE(pumpUntil([&] { return readDone(tile); })) << c.name;
        EXPECT_FALSE(tile->isHidden());
        EXPECT_EQ(tile->row()->objectName(), QStringLiteral("gameTurnNotifications"));
        EXPECT_EQ(tile->row()->value(), c.value) << c.name;
        // The detail is a translated text, so the case's On or Off picks the key to look up rather
        // than being compared itself.
        EXPECT_EQ(tile->row()->accessibleDetail(), state().t().call(c.subtitle == u"On" ? QStringLiteral("onState") : QStringLiteral("offState"))) << c.name;
        EXPECT_EQ(tile->row()->enabled(), c.push) << c.name; // the host disables it while push is off
        delete tile;
    }
    state().onboarding().pushNotificationsEnabled = true;
}

TEST_F(GameTurnPush, AFailedReadOrAnotherSessionShowsNothing)
{
    answer(Json::object(), 503);
    GameTurnPushTile* failed = make();
    ASSERT_TRUE(pumpUntil([&] { return !failed->reading(); }));
    EXPECT_EQ(failed->row(), nullptr);
    EXPECT_TRUE(failed->isHidden());

    answer(Json::object());
    server.hold("GET", kPath);
    GameTurnPushTile* stale = make();
    // The request must have reached the server under the old token before the session changes, or
    // the test would not catch an answer arriving late.
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() > 0; }));
    state().session().token = QStringLiteral("tok-other");
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return !stale->reading(); }));
    // The released answer is a good one that would show the row as on, as in the "no value" case
    // above; the changed token alone keeps it away.
    EXPECT_EQ(stale->row(), nullptr);
    EXPECT_FALSE(stale->gameTurns().has_value());
}

TEST_F(GameTurnPush, TheSwitchMovesAtOnceAndBackAfterAFailedWrite)
{
    answer(Json{{"game_turns", true}});
    std::vector<Json> writes;
    // The route holds this by reference, so setting it to 500 later makes the next write fail
    // without a new route.
    int status = 200;
    server.route("POST", kPath, [&](const FakeRequest& request) {
        writes.push_back(parseJson(request.body));
        return FakeReply::json(QByteArrayLiteral("{}"), status);
    });
    GameTurnPushTile* tile = make();
    ASSERT_TRUE(pumpUntil([&] { return readDone(tile); }));
    tile->row()->tap();
    // No events have run since the tap, so the switch moved on its own, ahead of the server.
    EXPECT_FALSE(tile->row()->value()); // before the answer
    EXPECT_TRUE(tile->saving());
    // Locked while saving, so a second tap cannot start a write that overlaps the first.
    EXPECT_FALSE(tile->row()->enabled());
    ASSERT_TRUE(pumpUntil([&] { return !tile->saving(); }));
    EXPECT_FALSE(tile->row()->value());
    // One tap sends one write, carrying the new value and not the old.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], (Json{{"game_turns", false}}));

    // The last saved value is now false, so this tap goes to true and the failure must return it
    // to false, not to the true first read.
    status = 500;
    tile->row()->tap();
    EXPECT_TRUE(tile->row()->value());
    ASSERT_TRUE(pumpUntil([&] { return !tile->saving(); }));
    EXPECT_FALSE(tile->row()->value()); // back where it was
    EXPECT_TRUE(tile->row()->enabled());
}

} // namespace
} // namespace kavo::test
