// The session lifecycle against the fake server: which replies end a session and in what order it is
// torn down, a shared clear, sign-out, account deletion, the local binding, the cached user and the
// network notice.
#include "base/api_exception.h"
#include "base/bytes.h"
#include "base/errors.h"
#include "base/json.h"
#include "net/api_client.h"
#include "tests/session/session_fakes.h"
#include "texts/local_text.h"
#include "texts/neighbour_texts.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Gives the server's error shape around one detail text: refusal("nope") is {"detail":"nope"}. The
// text goes in unescaped, so a detail with a quote or a backslash would make broken JSON.
QByteArray refusal(const char* detail)
{
    return QByteArray(R"({"detail":")") + detail + "\"}";
}

// What one clear leaves in the recorder when no RecordingSessionEnd has joined. The tests compare
// the whole list, so a repeated, missing or moved step fails as well. The plain "calls.endCall"
// also pins that the call is ended with notifyPeer false; with true the fake would record
// "calls.endCall notify".
const QStringList kTeardown{
    QStringLiteral("outbox.endSession"),   QStringLiteral("linked.endSession"),
    QStringLiteral("delete token"),        QStringLiteral("delete cached_user"),
    QStringLiteral("delete linked_device_session"), QStringLiteral("calls.endCall"),
};

// Each row signs in afresh, lets /users/me refuse the refresh and checks memory, secure store,
// generation and recorded steps together, so a session that is only half ended fails.
TEST_F(SessionTest, SessionErrorRepliesClearTheSessionOnceInOrder)
{
    struct Case {
        const char* name;
        bool linked;
        int status;
        const char* detail;
        // Whether the reply ends the session. The checks below are written against this one flag,
        // so a row needs no expectations of its own.
        bool clears;
    };
    // For a primary session the detail text decides as well as the status: 401 "Invalid token"
    // ends it, 401 "Something else" does not. For a linked one a 401 ends it whatever the text,
    // while a 403 leaves it, even with "Invalid token".
    const Case cases[] = {
        {"primary, invalid token 401", false, 401, "Invalid token", true},
        {"primary, newer login 403", false, 403, "Signed out by newer login", true},
        {"primary, inactive user 403", false, 403, "Inactive user", true},
        {"primary, other 401", false, 401, "Something else", false},
        {"primary, server fault", false, 500, "Invalid tokens", false},
        {"linked, any 401", true, 401, "Whatever", true},
        {"linked, invalid token 403", true, 403, "Invalid token", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState& state = start();
        // The token alone makes the session a linked one; the stored entries and the user are the
        // same in both kinds. signIn also empties the recorder, so the steps compared below come
        // from the refresh.
        signIn(c.linked ? linkedToken() : QStringLiteral("tok-1"));
        server.route("GET", QStringLiteral("/users/me"), FakeReply::json(refusal(c.detail), c.status));
        const std::uint64_t generation = state.sessionGeneration().current();

        // The refresh fails in each row, also where the session stays, so its result can't tell
        // the two outcomes apart.
        EXPECT_FALSE(finish(lifecycle->refreshAll()));

        EXPECT_EQ(state.signedIn(), !c.clears);
        EXPECT_EQ(secrets->containsKey(QStringLiteral("token")), !c.clears);
        if (c.clears) {
            EXPECT_EQ(recorder->steps, kTeardown);
            EXPECT_EQ(state.sessionGeneration().current(), generation + 1);
            // The status is the refusal itself in the app's language, built here through the same
            // LocalText, so a reworded text does not break the test.
            EXPECT_EQ(state.status(), LocalText(AppLanguage::en).error(ApiException(c.detail, c.status)));
        } else {
            // A refusal that keeps the session must not touch the neighbours at all: no tear-down
            // step, and no account selected either, as no user came back.
            EXPECT_TRUE(recorder->steps.isEmpty()) << recorder->steps.join(QStringLiteral(", ")).toStdString();
        }
    }
}

TEST_F(SessionTest, JoinedServicesHearOfTheEndBetweenTheTearDownStepsAndSettleBeforeASwitch)
{
    AppState& state = start();
    lifecycle->addSessionEnd(std::make_shared<RecordingSessionEnd>(recorder));
    signIn();
    // The null text stands for a clear without a message.
    runSync(lifecycle->clearSession(QString()));
    // The places of the hooks are the point: ending comes before anything is torn down,
    // invalidated after the outbox and the linked relay have stopped but before the secrets are
    // deleted, and forgotten after the last step.
    const QStringList cleared{
        QStringLiteral("end.ending"),  QStringLiteral("outbox.endSession"), QStringLiteral("linked.endSession"),
        QStringLiteral("end.invalidated"), QStringLiteral("delete token"), QStringLiteral("delete cached_user"),
        QStringLiteral("delete linked_device_session"), QStringLiteral("calls.endCall"), QStringLiteral("end.forgotten"),
    };
    EXPECT_EQ(recorder->steps, cleared);

    recorder->steps.clear();
    // Binds another account after the clear. Joined services have to settle first, because the
    // next step moves the store to u2 and work still under way would meet the wrong account's
    // data.
    runSync(lifecycle->bindLocalAccount(user(QStringLiteral("u2"))));
    EXPECT_EQ(recorder->steps, (QStringList{QStringLiteral("end.settle"), QStringLiteral("store.select u2")}));
    EXPECT_EQ(state.session().boundAccountId, std::optional<QString>(QStringLiteral("u2")));
}

TEST_F(SessionTest, ALinkedProfileRefreshTakesAChangedUserAndKeepsTheLocalNotificationChoices)
{
    AppState& state = start();
    signIn(linkedToken());
    // Set only on the user in memory. The reply below names no notification preferences, so the
    // refresh has to carry this choice over when it replaces the user.
    state.session().user->notificationPreferences.audioCalls = false;
    server.route("GET", QStringLiteral("/users/me"),
                 FakeReply::json(R"({"user":{"id":"u1","username":"renamed"}})"));
    int notified = 0;
    QObject::connect(&state, &AppState::changed, [&] { ++notified; });

    runSync(lifecycle->refreshLinkedDeviceProfile());
    EXPECT_EQ(state.session().user->username, QStringLiteral("renamed"));
    EXPECT_FALSE(state.session().user->notificationPreferences.audioCalls);
    EXPECT_TRUE(secrets->read(QStringLiteral("cached_user"))->contains(QStringLiteral("renamed")));
    EXPECT_EQ(notified, 1);

    // The same profile again changes nothing; another account's or a failed answer is ignored.
    runSync(lifecycle->refreshLinkedDeviceProfile());
    // The id guards the profile: u9 is not the signed-in u1, so neither its name nor its id may be
    // taken.
    server.route("GET", QStringLiteral("/users/me"), FakeReply::json(R"({"user":{"id":"u9","username":"other"}})"));
    runSync(lifecycle->refreshLinkedDeviceProfile());
    server.route("GET", QStringLiteral("/users/me"), FakeReply::json(refusal("Whatever"), 500));
    runSync(lifecycle->refreshLinkedDeviceProfile());
    EXPECT_EQ(state.session().user->id, QStringLiteral("u1"));
    EXPECT_EQ(state.session().user->username, QStringLiteral("renamed"));
    // Still the one signal of the first refresh: the repeated profile, the foreign account and the
    // 500 each passed without telling listeners of a change.
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(state.signedIn());
}

TEST_F(SessionTest, OnlyAPrimarySessionRegistersItsDocumentCapability)
{
    start();
    // The 500 is deliberate: runSync rethrows what a task throws, so the test gets past the
    // registration only if the failure stays inside it.
    server.route("POST", QStringLiteral("/users/capabilities"), FakeReply::json("{}", 500));
    signIn();
    runSync(lifecycle->registerDocumentCapability());
    // An assert and not an expect, since back() below must not be called on an empty request list.
    ASSERT_EQ(server.count("POST", QStringLiteral("/users/capabilities")), 1);
    EXPECT_EQ(parseJson(server.requests().back().body),
              (Json{{"documents", true}, {"voice", true}, {"group_media", true}}));

    signIn(linkedToken());
    runSync(lifecycle->registerDocumentCapability());
    // The count is still that of the primary session's request, so the linked one sent nothing.
    EXPECT_EQ(server.count("POST", QStringLiteral("/users/capabilities")), 1);
}

TEST_F(SessionTest, FeatureFailurePathClearsThenRethrows)
{
    AppState& state = start();
    signIn();
    const auto error = std::make_exception_ptr(ApiException("Missing bearer token", 401));
    // The second argument is the token the failed request was sent with. It equals the session's
    // here, so the 401 clears the session first; the caller still gets the error.
    EXPECT_EQ(failureOf(lifecycle->rethrowAfterSessionClear(error, state.session().token)),
              "ApiException: Missing bearer token");
    EXPECT_FALSE(state.signedIn());

    // The error of an earlier session does not end the current one.
    signIn(QStringLiteral("tok-2"));
    EXPECT_EQ(failureOf(lifecycle->rethrowAfterSessionClear(error, QStringLiteral("tok-1"))),
              "ApiException: Missing bearer token");
    EXPECT_TRUE(state.signedIn());
}

// Needs no fixture: a bare SessionClient that counts its clears is enough to check
// clearingSession's own handling of a client that is destroyed while the call waits.
TEST(SessionClientCall, AFailureThatArrivesAfterItsClientIsGoneIsRethrownAndClearsNothing)
{
    struct Recording final : SessionClient {
        explicit Recording(int& clears) : clears(clears) {}
        [[nodiscard]] ApiClient sessionApi(std::optional<QString>) const override { throw StateError("not asked"); }
        QCoro::Task<void> rethrowAfterSessionClear(std::exception_ptr error, std::optional<QString>) override
        {
            ++clears;
            std::rethrow_exception(error);
            // Never reached, but it makes the function a coroutine. The exception is then kept in
            // the returned task and not thrown straight out of the call.
            co_return;
        }
        // Refers to the test's counter, which can still be read once the client is destroyed.
        int& clears;
    };
    int clears = 0;
    Gate reply;
    auto client = std::make_unique<Recording>(clears);
    // A QCoro task starts at once, so on return the call has already run up to the gate and waits
    // there. Only then is the client dropped; the error is thrown after the gate opens.
    auto call = client->clearingSession(QStringLiteral("tok-1"), [&reply]() -> QCoro::Task<void> {
        co_await reply.wait();
        throw ApiException("Invalid token", 401);
    });
    client.reset();
    reply.open();
    EXPECT_THROW(runSync(std::move(call)), ApiException);
    // Zero shows that the late failure did not go through rethrowAfterSessionClear, which would
    // have been a call on a destroyed object.
    EXPECT_EQ(clears, 0);
}

TEST_F(SessionTest, SecondClearAndSignOutJoinTheRunningClear)
{
    AppState& state = start();
    signIn();
    // Holds the first tear-down step, so the clear is still running, with no secret deleted yet,
    // when the second clear and the sign-out arrive.
    neighbours->heldStep = QStringLiteral("outbox.endSession");
    const int authentication = state.session().authentication;

    QCoro::Task<void> first = lifecycle->clearSession(QStringLiteral("first"));
    EXPECT_TRUE(lifecycle->clearing());
    QCoro::Task<void> second = lifecycle->clearSession(QStringLiteral("second"));
    QCoro::Task<void> signOut = lifecycle->logout();
    // Has to open before the first finish, which would otherwise wait for a step that can't end.
    neighbours->gate.open();
    finish(std::move(first));
    finish(std::move(second));
    finish(std::move(signOut));

    // Three callers, one tear-down. There is no "push.unregister" in front either, so the sign-out
    // added none of its own steps but waited for the running clear.
    EXPECT_EQ(recorder->steps, kTeardown);
    EXPECT_EQ(state.session().authentication, authentication + 1);
    // The clear that began first sets the message; the joined one's text is dropped.
    EXPECT_EQ(state.status(), QStringLiteral("first"));
    EXPECT_EQ(server.count("POST", QStringLiteral("/auth/logout")), 0);
    EXPECT_FALSE(lifecycle->clearing());
}

TEST_F(SessionTest, SignOutTellsTheServerAndKeepsWhatIsNotTheSessions)
{
    AppState& state = start();
    signIn();
    secrets->write(QStringLiteral("local_database_legacy_owner"), QStringLiteral("u1"));
    secrets->write(QStringLiteral("app_lock_password_hash"), QStringLiteral("kept"));
    server.route("POST", QStringLiteral("/auth/logout"), FakeReply::json("{}"));

    QCoro::Task<void> first = lifecycle->logout();
    // Called before the first sign-out is finished, so it has to join that one; a second run would
    // post to the server again and repeat the steps.
    QCoro::Task<void> again = lifecycle->logout();
    finish(std::move(first));
    finish(std::move(again));

    ASSERT_EQ(server.count("POST", QStringLiteral("/auth/logout")), 1);
    // The server gets the token that is being given up, so the request has to be made up before
    // the clear drops it.
    EXPECT_EQ(server.requests().back().header("Authorization"), QByteArray("Bearer tok-1"));
    EXPECT_EQ(server.requests().back().body, QByteArray("{}"));
    EXPECT_FALSE(state.signedIn());
    EXPECT_EQ(secrets->readAll().keys(),
              (QStringList{QStringLiteral("app_lock_password_hash"), QStringLiteral("local_database_legacy_owner")}));
    QStringList expected = kTeardown;
    // Push is unregistered ahead of the whole tear-down, while the session still has its token.
    expected.prepend(QStringLiteral("push.unregister"));
    EXPECT_EQ(recorder->steps, expected);
    // "Signed out." is a confirmation: the line stays empty.
    EXPECT_EQ(state.status(), QString());
    EXPECT_EQ(state.onboarding().readOnceSeconds, 7);
    EXPECT_FALSE(state.onboarding().readOnceEnabled);
}

TEST_F(SessionTest, SignOutGoesOnWhenTheServerIsUnreachableAndLinkedComputersRevokeThemselves)
{
    AppState& state = start();
    signIn();
    // The 500 must not stop the sign-out: finish would rethrow an error that got out, and the
    // session has to be gone locally all the same.
    server.route("POST", QStringLiteral("/auth/logout"), FakeReply::json(refusal("boom"), 500));
    finish(lifecycle->logout());
    EXPECT_FALSE(state.signedIn());
    EXPECT_FALSE(secrets->containsKey(QStringLiteral("token")));

    signIn(linkedToken());
    finish(lifecycle->logout());
    EXPECT_FALSE(state.signedIn());
    // signIn emptied the recorder, so index 0 is the linked sign-out's first step. value(0) gives
    // an empty string on an empty list, so a missing step fails the check and does not crash.
    EXPECT_EQ(recorder->steps.value(0), QStringLiteral("linked.revokeThisComputer"));
    // The one request is the primary session's from above; the linked computer revoked itself
    // through its port and did not post a logout.
    EXPECT_EQ(server.count("POST", QStringLiteral("/auth/logout")), 1);
}

TEST_F(SessionTest, ALinkedComputerTheServerWasNotToldOfStillSignsOutAndSaysHowToRemoveIt)
{
    AppState& state = start();
    // Both rounds run on one state. The told round comes first, while the status is still empty,
    // so its check can't meet the text left by the other.
    for (const bool told : {true, false}) {
        SCOPED_TRACE(told ? "told" : "not told");
        neighbours->revokeAnswer = told;
        signIn(linkedToken());
        finish(lifecycle->logout());
        EXPECT_FALSE(state.signedIn());
        EXPECT_EQ(state.status(), told ? QString()
                                       : linkedDeviceText(AppLanguage::en, QStringLiteral("desktopSignOutNotTold")));
    }
}

TEST_F(SessionTest, DeleteAccountOutcomes)
{
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        // What failureOf gives for the task: type and message of the exception, or "no failure"
        // when it ends normally.
        std::string failure;
        bool signedInAfter;
    };
    // A 409 with the known code is turned into a readable sentence, while an unknown detail such
    // as "nope" passes through as it is. The session error does both: it ends the session and
    // still reaches the caller.
    const Case cases[] = {
        {"deleted", 200, "{}", "no failure", false},
        {"financial records", 409, refusal("account_has_financial_records"),
         "ApiException: This account has payment records and can't be deleted here. Contact support.", true},
        {"session error", 401, refusal("Invalid token"), "ApiException: Invalid token", false},
        {"other refusal", 400, refusal("nope"), "ApiException: nope", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState& state = start();
        signIn();
        server.route("POST", QStringLiteral("/auth/delete-account"), FakeReply::json(c.body, c.status));
        EXPECT_EQ(failureOf(lifecycle->deleteAccount()), c.failure);
        EXPECT_EQ(state.signedIn(), c.signedInAfter);
        EXPECT_EQ(secrets->containsKey(QStringLiteral("token")), c.signedInAfter);
    }
}

TEST_F(SessionTest, RefreshBindsTheAccountAndCachesTheUser)
{
    AppState& state = start();
    signIn();
    server.route("GET", QStringLiteral("/users/me"),
                 FakeReply::json(R"({"user":{"id":"u1","username":"ann","public_key":"pk"}})"));
    // True although no contact refresh is attached; the fixture's ports leave it out, and that
    // does not count as a failure.
    EXPECT_TRUE(finish(lifecycle->refreshAll()));
    EXPECT_EQ(state.session().user->username, QStringLiteral("ann"));
    EXPECT_EQ(state.session().boundAccountId, QStringLiteral("u1"));
    // A fresh sign-in does not own the older unnamed database.
    EXPECT_EQ(secrets->read(QStringLiteral("local_database_legacy_owner")), QStringLiteral("__unassigned__"));
    EXPECT_EQ(recorder->steps, QStringList{QStringLiteral("store.select u1")});
    // signIn stored only the id, so the name read back here can only come from the refresh.
    const std::optional<UserAccount> cached = finish(lifecycle->loadCachedUser());
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->username, QStringLiteral("ann"));
}

TEST_F(SessionTest, WithoutATokenARefreshAsksNothingAndShowsNoStatus)
{
    AppState& state = start();
    // Set up as a trap: if the refresh did ask without a token, the 401 would come back and could
    // show up in the status or the steps.
    server.route("GET", QStringLiteral("/users/me"), FakeReply::json(refusal("Missing bearer token"), 401));
    for (const bool silent : {true, false}) {
        SCOPED_TRACE(silent ? "silent" : "shown");
        EXPECT_FALSE(finish(lifecycle->refreshAll(silent)));
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(state.status(), QString());
    EXPECT_EQ(state.session().failedRequests, 0);
    EXPECT_TRUE(recorder->steps.isEmpty()) << recorder->steps.join(QStringLiteral(", ")).toStdString();
}

TEST_F(SessionTest, ARefreshedContactListIsFollowedByTheHintsAndASilentSync)
{
    for (const bool contactsRefreshed : {true, false}) {
        SCOPED_TRACE(contactsRefreshed ? "contacts refreshed" : "contacts not refreshed");
        start();
        signIn();
        server.route("GET", QStringLiteral("/users/me"), FakeReply::json(R"({"user":{"id":"u1","username":"ann"}})"));
        QStringList order;
        // Only the contact refresh and the messaging follow-up are given. Both callbacks hold the
        // loop's order list by reference, so the refresh has to be finished within the iteration.
        lifecycle->attachNeighbours(
            nullptr, nullptr,
            [&order, contactsRefreshed](bool) -> QCoro::Task<bool> {
                order << QStringLiteral("contacts");
                co_return contactsRefreshed;
            },
            {}, nullptr,
            [&order]() -> QCoro::Task<void> {
                order << QStringLiteral("messaging");
                co_return;
            });
        // The contact callback's answer becomes the result of the whole refresh, and a false also
        // keeps the messaging step from running.
        EXPECT_EQ(finish(lifecycle->refreshAll()), contactsRefreshed);
        const QStringList expected = contactsRefreshed ? QStringList{QStringLiteral("contacts"), QStringLiteral("messaging")}
                                                       : QStringList{QStringLiteral("contacts")};
        EXPECT_EQ(order, expected);
    }
}

TEST_F(SessionTest, RefreshKeepsNotificationChoicesSavedMeanwhileAndOtherwiseTakesTheServers)
{
    struct Case {
        const char* name;
        bool saveRunning;
        bool saveEndedMeanwhile;
        // Whether the server's choices replace the local ones. Local and server values are
        // opposites, so each field shows which side won: with true, group messages are off and
        // video calls on; with false it is the other way round.
        bool serverStands;
    };
    const Case cases[] = {
        {"no save", false, false, true},
        {"a save still running", true, false, false},
        {"a save that ended during the refresh", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState& state = start();
        signIn();
        UserAccount local = user(QStringLiteral("u1"));
        local.notificationPreferences.videoCalls = false;
        state.session().user = local;
        state.profile().notificationPrefsBusy = c.saveRunning;
        // Runs while the refresh waits for its reply, so raising the revision here plays a save
        // that began and ended in between. The busy flag is down again by then; only the changed
        // revision gives it away.
        server.route("GET", QStringLiteral("/users/me"), [&](const FakeRequest&) {
            if (c.saveEndedMeanwhile) ++state.profile().notificationPrefsRevision;
            return FakeReply::json(R"({"user":{"id":"u1","username":"ann","notification_preferences":)"
                                   R"({"group_messages":false,"audio_calls":true,"video_calls":true,"showcase_updates":true}}})");
        });
        EXPECT_TRUE(finish(lifecycle->refreshAll()));
        const NotificationPreferences& now = state.session().user->notificationPreferences;
        // Only the notification choices are held back; the rest of the server's profile is taken
        // in each row.
        EXPECT_EQ(state.session().user->username, QStringLiteral("ann"));
        EXPECT_EQ(now.groupMessages, !c.serverStands);
        EXPECT_EQ(now.videoCalls, c.serverStands);
    }
}

TEST_F(SessionTest, BindingRecordsTheLegacyOwnerOnceAndFailsWhenSuperseded)
{
    AppState& state = start();
    signIn();
    finish(lifecycle->bindLocalAccount(user(QStringLiteral("u1")), true));
    EXPECT_EQ(secrets->read(QStringLiteral("local_database_legacy_owner")), QStringLiteral("u1"));
    EXPECT_EQ(recorder->steps, QStringList{QStringLiteral("store.select u1 legacy")});

    // A step is held by its full recorded name. The binding of u2 is made without the legacy flag,
    // so the name has no " legacy" at its end; with it the gate would not hold.
    neighbours->heldStep = QStringLiteral("store.select u2");
    QCoro::Task<void> binding = lifecycle->bindLocalAccount(user(QStringLiteral("u2")));
    // Plays a session change while the store is still switching. The binding has to notice the new
    // generation once the store is done and fail, not record u2 for a session that has moved on.
    state.sessionGeneration().advance();
    neighbours->gate.open();
    EXPECT_EQ(failureOf(std::move(binding)), "StateError: Local account binding superseded");
    // The store step for u2 did run, but the bound account is set only after the generation check,
    // so it still names u1.
    EXPECT_EQ(state.session().boundAccountId, QStringLiteral("u1"));
    EXPECT_EQ(secrets->read(QStringLiteral("local_database_legacy_owner")), QStringLiteral("u1"));
}

TEST_F(SessionTest, UnreadableCachedUserIsDeleted)
{
    start();
    // The last two are valid JSON but not an object, so parsing alone is not enough to accept a
    // cached user.
    for (const QString& text : {QStringLiteral("{not json"), QStringLiteral("[1,2]"), QStringLiteral("\"text\"")}) {
        SCOPED_TRACE(text.toStdString());
        secrets->write(QStringLiteral("cached_user"), text);
        EXPECT_FALSE(finish(lifecycle->loadCachedUser()));
        EXPECT_FALSE(secrets->containsKey(QStringLiteral("cached_user")));
    }
}

TEST_F(SessionTest, TwoUnreachableObservationsRaiseTheNoticeAndOneSuccessClearsIt)
{
    AppState& state = start();
    // The offline line is in German while the fixture's app language is English; the status has to
    // be empty at the end all the same.
    state.setStatus(LocalText(AppLanguage::de).call(QStringLiteral("offline")));
    lifecycle->updateConnection(false);
    EXPECT_FALSE(state.session().networkUnavailable);
    // One failure may be a passing fault; the second in a row raises the notice.
    lifecycle->updateConnection(false);
    EXPECT_TRUE(state.session().networkUnavailable);
    lifecycle->updateConnection(true);
    EXPECT_FALSE(state.session().networkUnavailable);
    EXPECT_EQ(state.status(), QString());
    EXPECT_EQ(state.session().failedRequests, 0);
}

TEST_F(SessionTest, OnlyTheSessionsOwnClientReportsTheNetwork)
{
    AppState& state = start();
    signIn();
    const ApiClient client = lifecycle->api();
    // A client made for a token that is no longer the session's.
    const ApiClient stale = lifecycle->sessionApi(QStringLiteral("tok-old"));
    server.route("GET", QStringLiteral("/users/me"), FakeReply::json(R"({"user":{"id":"u1"}})"));
    // Starts from 1 and not 0, since a reset could not be told from no report otherwise. The
    // session's own client brings it to 0 with one success; the stale one, for "tok-old" against
    // "tok-1", must leave it at 1.
    state.session().failedRequests = 1;
    finish(client.get(QStringLiteral("/users/me")));
    EXPECT_EQ(state.session().failedRequests, 0);
    state.session().failedRequests = 1;
    finish(stale.get(QStringLiteral("/users/me")));
    EXPECT_EQ(state.session().failedRequests, 1);
}

} // namespace
} // namespace kavo::test
