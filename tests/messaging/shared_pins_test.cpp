// The shared pins against the fake pin routes and the account's store in a temporary folder: snapshots
// over pages (a looping or endless cursor, another protocol, an identical one skipped), changes read then
// set by revision one after another per conversation, the currency check, and the clean-up queue with its
// acknowledgements and its growing pause on the virtual clock.
#include "messaging/shared_pins.h"

#include "base/async.h"
#include "base/errors.h"
#include "model/chat_message.h"
#include "net/api_client.h"
#include "store/shared_message_pins.h"
#include "tests/messaging/messaging_fixture.h"
#include "tests/support/fake_pin_routes.h"
#include "tests/support/pump_until.h"

namespace kavo::test {
namespace {

// Snapshots enter through apply() and changes through setConversationPin(), while FakePinRoutes
// serves the pages and records the posts. SharedPins works on the fixture's store, lifecycle,
// clock and diagnostics, so it is created after them and destroyed before them. The messages saved
// at the start matter, because a pin is shown only if its message is stored here.
class SharedPinsTest : public MessagingTest {
protected:
    void SetUp() override
    {
        MessagingTest::SetUp();
        // One test looks for errors in the diagnostics text, so logging has to be on before
        // anything runs.
        runSync(diagnostics.enable(std::nullopt));
        pins = std::make_unique<SharedPins>(*state_, SharedPins::Services{localStore.get(), lifecycle.get(), &clock, &diagnostics});
        runSync(pins->loadPins());
        save(QStringLiteral("m1"));
        save(QStringLiteral("m2"));
        save(QStringLiteral("c1"), QStringLiteral("carol"));
    }

    void TearDown() override
    {
        // The order matters: open requests end first, then the pins go, and only then the fixture
        // whose store and clock they point to.
        endRequestsInFlight();
        pins.reset();
        MessagingTest::TearDown();
    }

    // The status can be chosen so that a test can store a recalled message, whose pin has to be
    // cleaned up instead of shown.
    void save(const QString& id, const QString& peer = QStringLiteral("bob"), const QString& status = QStringLiteral("received"))
    {
        runSync(localStore->messages().saveMessage(ChatMessage(id, peer, false, QStringLiteral("text ") + id, clock.now(), status, false)));
    }

    static Json pinOf(const QString& peer, const std::optional<QString>& message, std::int64_t revision, bool pending = false)
    {
        // Without a message the field is JSON null rather than missing, which stands for a
        // conversation with nothing pinned at that revision.
        return Json{{"peer_id", peer.toStdString()},
                    {"message_id", message ? Json(message->toStdString()) : Json()},
                    {"revision", revision},
                    {"pending_delivery", pending}};
    }

    // A null next ends the chain; a string is the cursor of the page to fetch after this one.
    static Json page(std::vector<Json> list, std::optional<QString> next = std::nullopt, int protocol = 1)
    {
        Json value = Json{{"protocol", protocol}, {"pins", Json::array()}, {"next", next ? Json(next->toStdString()) : Json()}};
        for (Json& pin : list) value["pins"].push_back(std::move(pin));
        return value;
    }

    void apply(Json snapshot) { runSync(pins->applySharedPinSnapshot(std::move(snapshot), lifecycle->api())); }

    std::optional<QString> shown(const QString& peer) const { return pins->pinnedMessage(peer); }

    // Lets a clean-up run end.
    void settleCleanup()
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(pumpUntil([&] { return !pins->pinCleanupRunning(); }));
    }

    // Declared before the pins, so it is destroyed after them.
    FakePinRoutes pinRoutes{server};
    std::unique_ptr<SharedPins> pins;
};

TEST_F(SharedPinsTest, ASnapshotOverSeveralPagesShowsThePinsOfMessagesStoredHere)
{
    // The first page is handed to apply(), so this is the one page that has to be fetched.
    pinRoutes.pages[QStringLiteral("p2")] = page({pinOf(QStringLiteral("carol"), QStringLiteral("c1"), 3)});
    int notified = 0;
    state_->whenChanged(StateSlice::messages, state_, [&] { ++notified; });
    apply(page({pinOf(QStringLiteral("bob"), QStringLiteral("m2"), 1), pinOf(QStringLiteral("dave"), QStringLiteral("never"), 2)},
               QStringLiteral("p2")));
    EXPECT_EQ(pinRoutes.pageRequests, std::vector<QString>{QStringLiteral("p2")});
    EXPECT_EQ(shown(QStringLiteral("bob")), std::optional<QString>(QStringLiteral("m2")));
    EXPECT_EQ(shown(QStringLiteral("carol")), std::optional<QString>(QStringLiteral("c1")));
    // A message this device never had shows no pin.
    EXPECT_EQ(shown(QStringLiteral("dave")), std::nullopt);
    EXPECT_TRUE(pins->sharedPinsReady());
    EXPECT_TRUE(pins->isSharedPin(QStringLiteral("m2")));
    EXPECT_GE(notified, 1);
}

TEST_F(SharedPinsTest, WhatTheServerGotWrongIsLoggedAppliesNothingAndNeverFailsTheSynchronisation)
{
    // Revision 1 with m1 is the state to preserve. The snapshots below name m2, so applying any
    // part of one would show.
    apply(page({pinOf(QStringLiteral("bob"), QStringLiteral("m1"), 1)}));
    ASSERT_EQ(shown(QStringLiteral("bob")), std::optional<QString>(QStringLiteral("m1")));

    struct Case {
        const char* name;
        Json snapshot;
        std::map<QString, Json> pages;
        const char* logged;
    };
    // The cursors run a, b, a: the chain is broken off when one comes back.
    std::map<QString, Json> loop{{QStringLiteral("a"), page({}, QStringLiteral("b"))}, {QStringLiteral("b"), page({}, QStringLiteral("a"))}};
    std::map<QString, Json> endless;
    // No cursor repeats here, so loop detection cannot help and only the page limit ends the walk.
    // The chain has to be longer than maxSnapshotPages for that.
    for (int n = 0; n < 120; ++n)
        endless[QString::number(n)] = page({}, QString::number(n + 1));
    // A revision of 0 is not accepted at all. Revision 1 is valid in itself but already stands for
    // m1, so naming m2 under it is a conflict.
    const std::vector<Case> cases = {
        {"a looping cursor", page({pinOf(QStringLiteral("bob"), QStringLiteral("m2"), 2)}, QStringLiteral("a")), loop,
         "Invalid pin cursor"},
        {"an endless chain", page({pinOf(QStringLiteral("bob"), QStringLiteral("m2"), 2)}, QStringLiteral("0")), endless,
         "Invalid pin cursor"},
        {"a bad pin", page({pinOf(QStringLiteral("bob"), QStringLiteral("m2"), 0)}), {}, "Invalid shared pin"},
        {"a conflicting revision", page({pinOf(QStringLiteral("bob"), QStringLiteral("m2"), 1)}), {},
         "Conflicting shared pin revision"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pinRoutes.pages = c.pages;
        pinRoutes.pageRequests.clear();
        EXPECT_NO_THROW(apply(c.snapshot));
        EXPECT_EQ(shown(QStringLiteral("bob")), std::optional<QString>(QStringLiteral("m1")));
        EXPECT_TRUE(diagnostics.text().contains(QString::fromLatin1(c.logged)));
        EXPECT_LE(pinRoutes.pageRequests.size(), std::size_t(SharedPins::maxSnapshotPages));
    }
}

TEST_F(SharedPinsTest, ASnapshotOfAnotherProtocolIsIgnored)
{
    apply(page({pinOf(QStringLiteral("bob"), QStringLiteral("m1"), 1)}, std::nullopt, 2));
    // Protocol 2 is left aside as a whole: the pins do not count as ready, and the otherwise valid
    // pin of m1 is not shown.
    EXPECT_FALSE(pins->sharedPinsReady());
    EXPECT_EQ(shown(QStringLiteral("bob")), std::nullopt);
}

TEST_F(SharedPinsTest, AnIdenticalSnapshotIsSkippedButStillStartsTheCleanUp)
{
    // The message is stored but recalled, so its pin is not shown and goes into the clean-up
    // queue.
    save(QStringLiteral("gone"), QStringLiteral("bob"), QStringLiteral("recalled"));
    pinRoutes.pins[QStringLiteral("carol")] = {QStringLiteral("c1"), 4};
    // One refusal: the first clean-up post fails and its row stays queued for the second snapshot.
    pinRoutes.refusals = {500};
    const Json snapshot = page({pinOf(QStringLiteral("bob"), QStringLiteral("gone"), 3), pinOf(QStringLiteral("carol"), QStringLiteral("c1"), 4)});
    apply(snapshot);
    settleCleanup();
    ASSERT_EQ(pinRoutes.posts.size(), 1u);
    EXPECT_EQ(pinRoutes.posts[0]["expected_message_id"], "gone");
    EXPECT_EQ(shown(QStringLiteral("bob")), std::nullopt);
    EXPECT_EQ(shown(QStringLiteral("carol")), std::optional<QString>(QStringLiteral("c1")));

    // The shown pin goes by hand; the same snapshot again does not bring it back, but the queue is sent.
    runSync(localStore->pins().clearConversationPinsForMessages({QStringLiteral("c1")}));
    // The first failure set a pause of 2 s. Without this step the clean-up started by the next
    // snapshot would still be held back.
    clock.advance(std::chrono::seconds(2));
    apply(snapshot);
    settleCleanup();
    // If the identical snapshot were applied again, it would write carol's pin back into the
    // store.
    EXPECT_EQ(runSync(localStore->pins().loadConversationPins(QStringLiteral("u1"))).count(QStringLiteral("carol")), 0u);
    // The second post is the retry of the queued row. It is accepted, which empties the queue.
    ASSERT_EQ(pinRoutes.posts.size(), 2u);
    EXPECT_TRUE(runSync(localStore->pins().pendingSharedPinCleanup(QStringLiteral("u1"))).empty());
}

TEST_F(SharedPinsTest, TheCleanUpTakesFourOhFourAsDoneAndRetriesFiveHundredsOnAGrowingPause)
{
    save(QStringLiteral("gone"), QStringLiteral("bob"), QStringLiteral("recalled"));
    // Each post uses one answer: seven failures, then the 404, so eight posts in all.
    pinRoutes.refusals = {500, 500, 500, 500, 500, 500, 500, 404};
    apply(page({pinOf(QStringLiteral("bob"), QStringLiteral("gone"), 3)}));
    settleCleanup();
    // The pause doubles from 2 s with every failure. After 32 the next step would be 64, which the
    // limit cuts to 60.
    const std::vector<int> pauses = {2, 4, 8, 16, 32, 60, 60};
    for (std::size_t n = 0; n < pauses.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(pinRoutes.posts.size(), n + 1);
        ASSERT_TRUE(pins->pinCleanupRetryAt().has_value());
        EXPECT_EQ(*pins->pinCleanupRetryAt() - clock.now().micros(), std::int64_t(pauses[n]) * 1'000'000);
        // The count stops at 6. That is where the pause reaches its limit, so the seventh failure
        // still gives 6 and again 60 s.
        EXPECT_EQ(pins->pinCleanupFailures(), std::min<int>(int(n) + 1, 6));
        // Nothing goes before the pause is over, and nothing by itself after it.
        clock.advance(std::chrono::seconds(pauses[n]) - std::chrono::milliseconds(1));
        // One millisecond too early, so this flush must not post.
        pins->flushSharedPinCleanup();
        settleCleanup();
        EXPECT_EQ(pinRoutes.posts.size(), n + 1);
        clock.advance(std::chrono::milliseconds(1));
        // Gives anything due a chance to run. The unchanged number of posts shows that a due retry
        // waits for the next flush.
        QCoreApplication::processEvents();
        EXPECT_EQ(pinRoutes.posts.size(), n + 1);
        pins->flushSharedPinCleanup();
        settleCleanup();
    }
    // The 404 acknowledged the row and reset the schedule.
    EXPECT_EQ(pinRoutes.posts.size(), pauses.size() + 1);
    EXPECT_TRUE(runSync(localStore->pins().pendingSharedPinCleanup(QStringLiteral("u1"))).empty());
    // The 404 means there is nothing left to remove on the server, so it clears the pause and the
    // failure count just as a success would.
    EXPECT_FALSE(pins->pinCleanupRetryAt().has_value());
    EXPECT_EQ(pins->pinCleanupFailures(), 0);
}

TEST_F(SharedPinsTest, AChangeReadsThenSetsByRevisionAndTwoChangesOfOneConversationRunInOrder)
{
    // Nothing is pinned, but the conversation is already at revision 5, which the first change has
    // to read and send.
    pinRoutes.pins[QStringLiteral("bob")] = {std::nullopt, 5};
    auto first = std::make_shared<bool>(false);
    auto second = std::make_shared<bool>(false);
    // The coroutine takes its values as parameters, which are kept in its frame. Captures would
    // belong to the temporary lambda and be gone after the first suspension.
    fireAndForget([](SharedPins* shared, std::shared_ptr<bool> done) -> QCoro::Task<void> {
        co_await shared->setConversationPin(QStringLiteral("bob"), QStringLiteral("m1"));
        *done = true;
    }(pins.get(), first), "the first change");
    fireAndForget([](SharedPins* shared, std::shared_ptr<bool> done) -> QCoro::Task<void> {
        co_await shared->setConversationPin(QStringLiteral("bob"), QStringLiteral("m2"));
        *done = true;
    }(pins.get(), second), "the second change");
    ASSERT_TRUE(pumpUntil([&] { return *first && *second; }));
    ASSERT_EQ(pinRoutes.posts.size(), 2u);
    EXPECT_EQ(pinRoutes.posts[0]["message_id"], "m1");
    EXPECT_EQ(pinRoutes.posts[0]["revision"], 5);
    EXPECT_EQ(pinRoutes.posts[1]["message_id"], "m2");
    // The second change read revision 6, left by the first. Had both read before either wrote,
    // both would have sent 5.
    EXPECT_EQ(pinRoutes.posts[1]["revision"], 6);
    EXPECT_TRUE(QString::fromStdString(pinRoutes.posts[0]["operation_id"].get<std::string>()).startsWith(u"pin-"));
    EXPECT_EQ(shown(QStringLiteral("bob")), std::optional<QString>(QStringLiteral("m2")));
    EXPECT_TRUE(pins->sharedPinsReady());

    // The server already pins the wanted message: nothing is posted.
    runSync(pins->setConversationPin(QStringLiteral("bob"), QStringLiteral("m2")));
    EXPECT_EQ(pinRoutes.posts.size(), 2u);
    // Clearing.
    runSync(pins->setConversationPin(QStringLiteral("bob"), std::nullopt));
    // Clearing is posted with an explicit null as the message, not by leaving the field out.
    EXPECT_EQ(pinRoutes.posts.back()["message_id"], nullptr);
    EXPECT_EQ(shown(QStringLiteral("bob")), std::nullopt);
}

TEST_F(SharedPinsTest, AChangeFailsWithTheErrorsOfItsChecks)
{
    // The message is stored, but under carol, so being known on the device is not enough for bob.
    EXPECT_EQ(failureOf(pins->setConversationPin(QStringLiteral("bob"), QStringLiteral("c1"))),
              "StateError: Message unavailable in this conversation");
    pinRoutes.protocol = 2;
    EXPECT_EQ(failureOf(pins->setConversationPin(QStringLiteral("bob"), QStringLiteral("m1"))),
              "StateError: Shared message pins unavailable");
    pinRoutes.protocol = 1;
    // The route answers for another peer than the one asked about. The reply is rejected, so
    // carol's state cannot end up under bob.
    pinRoutes.answerAsPeer = QStringLiteral("carol");
    EXPECT_EQ(failureOf(pins->setConversationPin(QStringLiteral("bob"), QStringLiteral("m1"))), "FormatError: Pin peer mismatch");
    pinRoutes.answerAsPeer.reset();
    EXPECT_EQ(shown(QStringLiteral("bob")), std::nullopt);

    state_->updateLifecycleState(AppLifecycleState::paused);
    EXPECT_EQ(failureOf(pins->setConversationPin(QStringLiteral("bob"), QStringLiteral("m1"))),
              "StateError: App locked or account changed");
    // Resumed before locking, so the next failure comes from the lock alone.
    state_->updateLifecycleState(AppLifecycleState::resumed);
    lock();
    EXPECT_EQ(failureOf(pins->setConversationPin(QStringLiteral("bob"), QStringLiteral("m1"))),
              "StateError: App locked or account changed");
    unlock();
    // Every failure above happened before anything was sent, so the server's pins were not
    // touched.
    EXPECT_TRUE(pinRoutes.posts.empty());
}

TEST_F(SharedPinsTest, UnlockingLoadsTheStoredPinsAndTheSessionsEndEmptiesThem)
{
    apply(page({pinOf(QStringLiteral("bob"), QStringLiteral("m1"), 1)}));
    // Another run of the program: the pins come from the store.
    pins = std::make_unique<SharedPins>(*state_, SharedPins::Services{localStore.get(), lifecycle.get(), &clock, &diagnostics});
    // The new object has not shown the stored pin so far, and locked it must not. Unlocking starts
    // the read, which finishes later and so needs the wait.
    lock();
    EXPECT_EQ(shown(QStringLiteral("bob")), std::nullopt);
    unlock();
    ASSERT_TRUE(pumpUntil([&] { return shown(QStringLiteral("bob")).has_value(); }));
    EXPECT_EQ(shown(QStringLiteral("bob")), std::optional<QString>(QStringLiteral("m1")));
    state_->session().token.reset();
    state_->session().user.reset();
    // Token and user are both cleared before the notification, so listeners see a session that has
    // fully ended. The pins are emptied within this call.
    state_->notifyFeatureChange(StateSlice::session);
    EXPECT_TRUE(pins->conversationPins().empty());
    EXPECT_FALSE(pins->sharedPinsReady());
}

TEST_F(SharedPinsTest, TheStoredPinsAreReadOnceTheStoreIsBoundToTheAccountAndAFailedReadIsTriedAgain)
{
    apply(page({pinOf(QStringLiteral("bob"), QStringLiteral("m1"), 1)}));
    // A start in which the session is known before its database: nothing is read yet.
    state_->session().boundAccountId.reset();
    pins = std::make_unique<SharedPins>(*state_, SharedPins::Services{localStore.get(), lifecycle.get(), &clock, &diagnostics});
    // The user is signed in but no account is bound to the store. This change must not start a
    // read.
    state_->notifyFeatureChange(StateSlice::session);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(QStringLiteral("bob")), std::nullopt);
    // Binding alone tells nobody; the notification after it is what starts the read.
    state_->session().boundAccountId = QStringLiteral("u1");
    state_->notifyFeatureChange(StateSlice::session);
    ASSERT_TRUE(pumpUntil([&] { return shown(QStringLiteral("bob")).has_value(); }));
    EXPECT_EQ(shown(QStringLiteral("bob")), std::optional<QString>(QStringLiteral("m1")));

    // A store that cannot answer yet fails the read; the next change reads again.
    store::LocalStore::Services storeServices;
    storeServices.folders = folders();
    storeServices.cipher = &cipher;
    storeServices.workers = workers;
    // Built on the same folders and cipher, so it will find the same pins, but no account is
    // selected yet and reads fail.
    store::LocalStore unopened(std::move(storeServices), clock);
    pins = std::make_unique<SharedPins>(*state_, SharedPins::Services{&unopened, lifecycle.get(), &clock, &diagnostics});
    state_->notifyFeatureChange(StateSlice::session);
    // Lets the failed read finish. Otherwise the empty result below could just mean that it was
    // still running.
    drainWorkersAndLoop({workers.get()});
    EXPECT_EQ(shown(QStringLiteral("bob")), std::nullopt);
    runSync(unopened.selectAccount(QStringLiteral("u1"), false));
    // The earlier failure must not count as having read the pins: this change has to start another
    // attempt.
    state_->notifyFeatureChange(StateSlice::session);
    ASSERT_TRUE(pumpUntil([&] { return shown(QStringLiteral("bob")).has_value(); }));
    // The pins point to the local store above, which ends with this test body, before TearDown
    // would release them.
    pins.reset();
}

} // namespace
} // namespace kavo::test
