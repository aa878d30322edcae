// The module notification cleanup against the fake server: which ids are asked for, what is cleared,
// the retries after passing failures, and the end of a run at a foreground boundary.
#include "messaging/module_notification_cleanup.h"
#include "net/api_client.h"
#include "net/closing_transport.h"
#include "session/app_state.h"
#include "tests/messaging/notification_fakes.h"
#include "tests/session/app_state_fakes.h"
#include "tests/support/fake_edit_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// Runs a ForegroundModuleNotificationCleanup against a fake platform channel, which lists the
// shown notifications, and a fake server, which tells which of them are resolved. refresh() reads
// the ids from the channel, posts them to the cancellations path, then clears and discards those
// reported resolved. Tests steer a run through the channel's answers and gate, the refusals and
// holds of the server, and a virtual clock that fires retries and timeouts. A run that must be
// watched midway starts with refreshInBackground() and is awaited with settle(), which share the
// done flag.
class ModuleCleanupTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        state = &initialisedState();
        state->saveConfig(AppConfig(server.origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
        state->session().token = QStringLiteral("tok-u1");
        state->session().user = user(QStringLiteral("u1"));
        routes.addSession("tok-u1");
        // Default answer with two valid ids, so a test that scripts no list of its own still
        // reaches the server.
        channel->answers[QStringLiteral("getDeliveredModuleNotificationIds")] =
            QVariantList{QStringLiteral("evt-1"), QStringLiteral("evt-2")};

        ModuleNotificationCleanupPorts ports;
        ports.channel = channel;
        ports.cleanupApi = [this](QString token) { return notificationCleanupApi(*state, &http, std::move(token)); };
        // Reads the member at call time, so a test can set the stored token after the cleanup is
        // built.
        ports.storedToken = [this] { return stored; };
        ports.discardResolved = [this](const QString& id) { discarded << id; };
        cleanup = std::make_unique<ForegroundModuleNotificationCleanup>(*state, std::move(ports));
    }
    void TearDown() override
    {
        // A run still waiting on the server ends now, while the cleanup is alive.
        closeTransport(&http);
        // Delivers what closing the transport has queued. The cleanup holds a reference to the
        // state, so it is destroyed before the base fixture is torn down.
        QCoreApplication::processEvents();
        cleanup.reset();
        AppStateTest::TearDown();
    }

    [[nodiscard]] int posts() const { return server.count("POST", FakeEditRoutes::cancellationsPath); }
    [[nodiscard]] QStringList asked(std::size_t index) const
    {
        QStringList ids;
        // The named local keeps the bodies alive for the whole loop, which holds only a reference
        // into them. at() throws when fewer posts arrived than the index needs.
        const std::vector<Json> bodies = routes.bodies(FakeEditRoutes::cancellationsPath);
        for (const Json& id : bodies.at(index).at("event_ids"))
            ids << QString::fromStdString(id.get<std::string>());
        return ids;
    }
    // The event loop runs until the cleanup waits on nothing but the virtual clock.
    void settle()
    {
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        // Cleared for the next background refresh; otherwise a second settle() would return at
        // once on the old result.
        done = false;
    }
    void refreshInBackground()
    {
        // The pointers are passed as parameters because a coroutine copies those into its frame.
        // Captures would live in the temporary lambda, which is gone once this statement ends,
        // while the coroutine may still be suspended.
        fireAndForget([](ForegroundModuleNotificationCleanup* cleanup, bool* done) -> QCoro::Task<void> {
            co_await cleanup->refresh();
            *done = true;
        }(cleanup.get(), &done), "refresh");
    }

    FakeServer server;
    FakeEditRoutes routes{server};
    QNetworkAccessManager http;
    AppState* state = nullptr;
    std::shared_ptr<FakeNotificationsChannel> channel = std::make_shared<FakeNotificationsChannel>();
    std::unique_ptr<ForegroundModuleNotificationCleanup> cleanup;
    std::optional<QString> stored;
    QStringList discarded;
    bool done = false;
};

TEST_F(ModuleCleanupTest, TheFirst64DistinctValidIdsAreAskedForAndOnlyResolvedOnesAreCleared)
{
    QVariantList shown;
    QStringList expected;
    // Repeats and invalid ids sit among the first 64 entries, so the limit must count after
    // filtering: evt-63, the last id expected, is entry 76 (64 ids, 8 repeats and 4 invalid ones).
    for (int i = 0; i < 85; ++i) {
        const QString id = QStringLiteral("evt-%1").arg(i);
        shown << id;
        if (expected.size() < 64) expected << id;
        if (i % 8 == 0 && i < 80) shown << id;                                   // 10 repeats
        if (i % 17 == 0) shown << QStringLiteral("bad_id_%1").arg(i);            // 5 invalid (underscore)
    }
    ASSERT_EQ(shown.size(), 100);
    channel->answers[QStringLiteral("getDeliveredModuleNotificationIds")] = shown;
    routes.resolved = {QStringLiteral("evt-3"), QStringLiteral("evt-5")};
    // evt-99 was never shown and evt-3 is named a second time; neither may cause a further clear,
    // so the count below stays at 2.
    routes.extraResolved = {QStringLiteral("evt-99"), QStringLiteral("evt-3")};
    runSync(cleanup->refresh());

    ASSERT_EQ(posts(), 1);
    EXPECT_EQ(asked(0), expected);
    EXPECT_EQ(discarded, (QStringList{QStringLiteral("evt-3"), QStringLiteral("evt-5")}));
    EXPECT_EQ(channel->count(QStringLiteral("clearSocialNotification")), 2);
    EXPECT_EQ(channel->sent.last().toMap().value(QStringLiteral("event_id")).toString(), QStringLiteral("evt-5"));
    EXPECT_EQ(cleanup->attempts(), 0);
}

TEST_F(ModuleCleanupTest, ServerTroubleIsRetriedAfter2And4SecondsThenTheSeriesEnds)
{
    // Three refusals cover the first try and both retries.
    routes.refuseNext(FakeEditRoutes::cancellationsPath, 503, "Unavailable", 3);
    runSync(cleanup->refresh());
    ASSERT_EQ(posts(), 1);
    EXPECT_TRUE(cleanup->retryArmed());

    clock.advance(1999ms);
    EXPECT_EQ(posts(), 1);
    clock.advance(1ms);
    // The post is counted before its refusal is handled, so the wait also needs the retry to be
    // armed. Advancing the clock earlier would spend time before the 4-second timer exists.
    ASSERT_TRUE(pumpUntil([&] { return posts() == 2 && cleanup->retryArmed(); }));
    clock.advance(3999ms);
    EXPECT_EQ(posts(), 2);
    clock.advance(1ms);
    ASSERT_TRUE(pumpUntil([&] { return posts() == 3 && cleanup->attempts() == 0; }));
    EXPECT_FALSE(cleanup->retryArmed());
    clock.advance(60s);
    EXPECT_EQ(posts(), 3);
}

TEST_F(ModuleCleanupTest, ARefusalOtherThan429Or5xxIsNotRetried)
{
    struct Case {
        int status;
        bool retried;
    };
    for (const Case item : {Case{401, false}, Case{404, false}, Case{429, true}, Case{500, true}}) {
        SCOPED_TRACE(item.status);
        routes.refuseNext(FakeEditRoutes::cancellationsPath, item.status, "Refused");
        runSync(cleanup->refresh());
        EXPECT_EQ(cleanup->retryArmed(), item.retried);
        // Ends the series, so that a retry armed by the 429 case does not carry over into the 500
        // case.
        cleanup->boundary();
    }
}

TEST_F(ModuleCleanupTest, WithoutANativeSideNothingIsAskedOrRetried)
{
    // The channel now throws MissingPluginError, which must count as final: no timer and no
    // attempt left over.
    channel->missing = true;
    runSync(cleanup->refresh());
    EXPECT_EQ(posts(), 0);
    EXPECT_FALSE(cleanup->retryArmed());
    EXPECT_EQ(cleanup->attempts(), 0);
}

TEST_F(ModuleCleanupTest, LeavingTheForegroundEndsAPlatformWaitAtOnceWithoutRetry)
{
    Gate gate;
    channel->hold = &gate;
    refreshInBackground();
    // The fake notes a call before it waits at the gate, so one noted call means the run is inside
    // the platform wait.
    ASSERT_TRUE(pumpUntil([&] { return channel->calls.size() == 1; }));
    state->lock().foreground = false;
    cleanup->boundary();
    // The gate is still shut here: refresh() has to return although the platform call never
    // answered.
    settle();
    EXPECT_EQ(posts(), 0);
    EXPECT_FALSE(cleanup->retryArmed());
    // Lets the parked channel call finish before the gate, a local of this test, is destroyed.
    gate.open();
}

TEST_F(ModuleCleanupTest, APlatformThatDoesNotAnswerTimesOutAfter2SecondsAndIsRetried)
{
    Gate gate;
    channel->hold = &gate;
    refreshInBackground();
    ASSERT_TRUE(pumpUntil([&] { return channel->calls.size() == 1; }));
    // Only the virtual clock moves, so the timeout is reached without two real seconds passing.
    clock.advance(2s);
    settle();
    EXPECT_TRUE(cleanup->retryArmed());
    gate.open();
}

TEST_F(ModuleCleanupTest, ARefreshDuringARunJoinsItAndOneMoreRunFollows)
{
    // The held reply keeps the first run open, so the second refresh() is sure to arrive in the
    // middle of it.
    server.hold("POST", FakeEditRoutes::cancellationsPath);
    refreshInBackground();
    ASSERT_TRUE(pumpUntil([&] { return posts() == 1; }));
    bool joinedDone = false;
    fireAndForget([](ForegroundModuleNotificationCleanup* cleanup, bool* done) -> QCoro::Task<void> {
        co_await cleanup->refresh();
        *done = true;
    }(cleanup.get(), &joinedDone), "joined refresh");
    server.unhold("POST", FakeEditRoutes::cancellationsPath);
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return done && joinedDone; }));
    // Waited for separately, since the end of both callers does not show that the follow-up run
    // has posted yet.
    ASSERT_TRUE(pumpUntil([&] { return posts() == 2; }));
}

TEST_F(ModuleCleanupTest, WithNoTokenInMemoryTheStoredOneIsUsedForThisRequestOnly)
{
    state->session().token.reset();
    // Neither memory nor store has a token yet, so the run ends without a request.
    runSync(cleanup->refresh());
    EXPECT_EQ(posts(), 0);

    stored = QStringLiteral("tok-u1");
    routes.resolved = {QStringLiteral("evt-1")};
    runSync(cleanup->refresh());
    ASSERT_EQ(posts(), 1);
    EXPECT_EQ(server.requests().back().header("Authorization"), QByteArray("Bearer tok-u1"));
    EXPECT_EQ(discarded, QStringList{QStringLiteral("evt-1")});
    // The stored token must reach the request header without being written back into the session.
    EXPECT_FALSE(state->session().token.has_value());
}

} // namespace
} // namespace kavo::test
