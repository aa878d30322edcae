// The app lock: unlocking, the stored failure count across restarts, the wipe after the last wrong
// password and its order, locking on hide, and set-up, change and turn-off.
#include "base/async.h"
#include "base/bytes.h"
#include "crypto/crypto_primitives.h"
#include "model/send_diagnostics.h"
#include "platform/preferences.h"
#include "session/conversation_styles_port.h"
#include "session/password_kdf.h"
#include "tests/platform/sounds_channel_fake.h"
#include "tests/session/session_fakes.h"
#include "tests/support/gate.h"
#include "tests/support/pump_until.h"
#include "texts/local_text.h"

#include <gtest/gtest.h>

#include <utility>

namespace kavo::test {
namespace {

// Drives AppLock over the fakes of SessionTest and watches the secure store, the failure count in
// the preferences, the status text and the recorder's ordered list of steps. Most tests begin at
// startLocked() and then try passwords; the third wrong one runs the wipe, which several tests
// reach at once by storing a count of 2. Where order matters, a step or a server reply is held,
// the half-finished state is examined, and only then is the hold released and the attempt
// finished.
const QString kPassword = QStringLiteral("open sesame");
const QString kHashKey = QStringLiteral("app_lock_password_hash");
// The English status texts, read from the text table itself (after static start-up, when it is loaded).
QString wrongText() { return LocalText(AppLanguage::en).call(QStringLiteral("appPasswordWrong")); }
QString wipedText() { return LocalText(AppLanguage::en).call(QStringLiteral("appDataWipedAfterFailedUnlocks")); }

// A 1000-iteration hash of the password, as an earlier run stored it.
QString storedHash(const QString& password)
{
    // The stored text is made of method, iteration count, salt and hash. Because it carries its
    // own count, a hash of 1000 rounds verifies although set-up writes 240000, which keeps the
    // tests quick. The fixed salt makes the hash the same on every run.
    const QByteArray salt(16, '\x05');
    return QStringLiteral("pbkdf2-sha256:1000:") + toBase64(salt) + QLatin1Char(':')
           + toBase64(crypto::pbkdf2HmacSha256(password.toUtf8(), salt, 1000, 32));
}

// A quick stand-in for the native derivation, for the set-up and change paths that hash at full count.
struct QuickKdf final : PasswordKdfChannel {
    QCoro::Task<std::optional<QByteArray>> derive(QByteArray password, QByteArray salt, int iterations) override
    {
        co_return std::optional<QByteArray>(crypto::sha256(QByteArray(password + salt + QByteArray::number(iterations))));
    }
};

// The native derivation held at a gate until the test opens it, to keep an unlock attempt running.
struct HeldKdf final : PasswordKdfChannel {
    QCoro::Task<std::optional<QByteArray>> derive(QByteArray password, QByteArray salt, int iterations) override
    {
        co_await gate.wait();
        // The derivation itself is real, so once the gate opens the attempt gets a true verdict on
        // its password.
        co_return std::optional<QByteArray>(crypto::pbkdf2HmacSha256(password, salt, iterations, 32));
    }
    Gate gate;
};

// Personalisation's conversation styles, which the wipe empties.
struct WipeCountingStyles final : ConversationStylesPort {
    void loadConversationStyles(Preferences&) override {}
    void clearConversationStyles() override { ++clears; }
    int clears = 0;
};

class AppLockTest : public SessionTest {
protected:
    // A start with an app password stored and a signed-in session kept in the secure store.
    AppState& startLocked()
    {
        AppState& state = start();
        // start() gives a state without a password. The hash is stored only now and init() is run
        // after it, since init() is where the state finds the hash and locks.
        secrets->write(kHashKey, storedHash(kPassword));
        account->cachedUser = user(QStringLiteral("u1"));
        runSync(state.init());
        pointAtServer(state);
        EXPECT_TRUE(state.locked());
        // A locked start shows no session, so token and user are put into memory by hand; without
        // them the wipe would have no session to forget.
        state.session().token = QStringLiteral("tok-1");
        state.session().user = user(QStringLiteral("u1"));
        // Together with the password hash these are the secrets a wipe has to remove; the tests
        // then expect an empty store.
        for (const char* key : {"token", "identity_private", "local_history_key", "device_id"})
            secrets->write(QString::fromLatin1(key), QStringLiteral("secret"));
        // Drops the steps of the start, so that positions in the list count from the test's own
        // first action.
        recorder->steps.clear();
        return state;
    }

    bool unlock(const QString& password) { return finish(appLock->unlockApp(password)); }

    [[nodiscard]] int storedFailures() const
    {
        // Opens the file anew instead of asking the state, so it sees what a restart would see. A
        // missing key counts as 0.
        Preferences preferences(preferencesFile());
        return static_cast<int>(preferences.getInt(QStringLiteral("app_lock_failed_attempts")).value_or(0));
    }
};

TEST_F(AppLockTest, WrongPasswordsCountAndTheRightOneUnlocksAndResets)
{
    AppState& state = startLocked();
    EXPECT_FALSE(unlock(QStringLiteral("guess one")));
    EXPECT_EQ(state.status(), wrongText());
    EXPECT_FALSE(unlock(QStringLiteral("guess two")));
    EXPECT_EQ(state.status(), wrongText());
    // Two is the highest count that does not wipe; the next wrong password would.
    EXPECT_EQ(storedFailures(), 2);

    EXPECT_TRUE(unlock(kPassword));
    EXPECT_FALSE(state.locked());
    EXPECT_EQ(state.status(), QString());
    EXPECT_EQ(storedFailures(), 0);
    // Unlocking keeps the hash; only a wipe or turning the password off removes it.
    EXPECT_TRUE(secrets->containsKey(kHashKey));
}

TEST_F(AppLockTest, TheCountSurvivesARestartAndTheThirdWrongPasswordWipes)
{
    startLocked();
    EXPECT_FALSE(unlock(QStringLiteral("guess one")));
    EXPECT_FALSE(unlock(QStringLiteral("guess two")));

    // A restart of the program: a new state over the same stores.
    AppState& state = makeState();
    // The lock was built over the old lifecycle, so it goes before that is replaced, and its
    // successor is built last, over the new one.
    appLock.reset();
    lifecycle = std::make_unique<SessionLifecycle>(state, lifecycle->ports());
    appLock = std::make_unique<AppLock>(state, *lifecycle, kdf);
    runSync(state.init());
    pointAtServer(state);
    ASSERT_TRUE(state.locked());
    // The count came back from the file, so one more wrong password is the third.
    EXPECT_EQ(storedFailures(), 2);
    WipeCountingStyles styles;
    setConversationStylesPort(state, &styles);

    const auto sounds = std::make_shared<FakeSoundsChannel>();
    // A choice that is not the default, so that clearing it can be seen.
    sounds->choices[QStringLiteral("message")] = QVariantMap{{QStringLiteral("id"), QStringLiteral("chime")}};
    state.devices().sounds = sounds;
    EXPECT_FALSE(unlock(QStringLiteral("guess three")));
    EXPECT_EQ(sounds->calls, QStringList{QStringLiteral("clear")});
    EXPECT_TRUE(sounds->choices.isEmpty());
    EXPECT_EQ(state.status(), wipedText());
    EXPECT_TRUE(secrets->readAll().isEmpty());
    EXPECT_EQ(styles.clears, 1);
    // `styles` is local to this test while the state belongs to the fixture, so the pointer is
    // taken back before the object goes.
    setConversationStylesPort(state, nullptr);
    EXPECT_FALSE(state.lock().appLockEnabled);
    EXPECT_FALSE(state.signedIn());
    EXPECT_EQ(recorder->steps.count(QStringLiteral("store.destroyAll")), 1);
}

TEST_F(AppLockTest, WipeDestroysEverySecretBeforeItsFirstNetworkCall)
{
    AppState& state = startLocked();
    // Two failures already stored make the next wrong password the last one, without two more
    // derivations.
    state.preferences()->setInt(QStringLiteral("app_lock_failed_attempts"), 2);
    // Differs from the default of 1.0, so the reset shows.
    state.appearance().chatFontScale = 1.4;
    server.route("POST", QStringLiteral("/auth/logout"), FakeReply::json("{}"));
    server.hold("POST", QStringLiteral("/auth/logout"));
    // Two holds in a row: first the push step, then the logout request. Each gives the test a
    // point at which to look at the half-finished wipe.
    neighbours->heldStep = QStringLiteral("push.unregister");

    // Started but not yet awaited; it moves on while the test pumps events.
    QCoro::Task<bool> attempt = appLock->unlockApp(QStringLiteral("last guess"));
    // Stopped at the first network step: nothing that could open the data is left.
    ASSERT_TRUE(pumpUntil([&] { return recorder->steps.contains(QStringLiteral("push.unregister")); }));
    // Being the last entry, it shows that nothing ran past the hold.
    EXPECT_EQ(recorder->steps.back(), QStringLiteral("push.unregister"));
    EXPECT_TRUE(secrets->readAll().isEmpty());
    EXPECT_TRUE(recorder->steps.contains(QStringLiteral("store.destroyAll")));
    // indexOf finds the first deletion; the second, at the very end of the wipe, does not count
    // here.
    EXPECT_LT(recorder->steps.indexOf(QStringLiteral("delete all secrets")),
              recorder->steps.indexOf(QStringLiteral("push.unregister")));
    EXPECT_FALSE(state.signedIn());
    EXPECT_EQ(state.status(), wipedText());
    EXPECT_EQ(state.appearance().chatFontScale, 1.0);
    // What is stored after the wipe is what the memory holds: the fresh-install defaults.
    const Preferences stored(preferencesFile());
    EXPECT_EQ(stored.getBool(QStringLiteral("readOnceEnabled")), false);
    EXPECT_EQ(stored.getBool(QStringLiteral("push_notifications_enabled")), true);
    EXPECT_EQ(stored.getBool(QStringLiteral("local_password_intro_completed")), false);
    EXPECT_FALSE(stored.contains(QStringLiteral("app_lock_failed_attempts")));
    EXPECT_FALSE(state.onboarding().readOnceEnabled);
    EXPECT_TRUE(state.onboarding().pushNotificationsEnabled);
    EXPECT_FALSE(state.onboarding().localPasswordIntroCompleted);

    neighbours->gate.open();
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    // By now the token is gone from memory and from the store, yet the logout still carries it:
    // the wipe has to take its own copy before it clears anything.
    EXPECT_EQ(server.requests().back().header("Authorization"), QByteArray("Bearer tok-1"));
    server.releaseHeld();
    EXPECT_FALSE(finish(std::move(attempt)));
    // The call is the last neighbour; the secrets are deleted once more behind everything still running.
    EXPECT_EQ(recorder->steps.mid(recorder->steps.size() - 2),
              (QStringList{QStringLiteral("calls.endCall"), QStringLiteral("delete all secrets")}));
}

TEST_F(AppLockTest, AnAccountRefreshThatLandsDuringTheWipeWritesNothingBack)
{
    AppState& state = startLocked();
    state.preferences()->setInt(QStringLiteral("app_lock_failed_attempts"), 2);
    server.route("GET", QStringLiteral("/users/me"), FakeReply::json(R"({"user":{"id":"u1","username":"ann"}})"));
    server.hold("GET", QStringLiteral("/users/me"));
    // The refresh is on its way with the old session before the wipe begins; its answer is held
    // back until the wipe is half done.
    SharedTask<bool> refresh(lifecycle->refreshAll(true));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));

    neighbours->heldStep = QStringLiteral("store.destroyAll");
    QCoro::Task<bool> attempt = appLock->unlockApp(QStringLiteral("last guess"));
    ASSERT_TRUE(pumpUntil([&] { return recorder->steps.contains(QStringLiteral("store.destroyAll")); }));
    // The session is forgotten before the wipe's first wait.
    EXPECT_FALSE(state.session().token);
    EXPECT_FALSE(state.session().user);
    // The answer lands while the wipe waits at the store, after the secrets were deleted. Anything
    // it wrote now would survive the wipe.
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return refresh.isDone(); }));
    // The late refresh reports failure, although the server's answer was a good one.
    EXPECT_FALSE(runSync(refresh.join()));
    neighbours->gate.open();
    EXPECT_FALSE(finish(std::move(attempt)));

    // On a failure only the names of the leftover keys are printed, not their values.
    EXPECT_TRUE(secrets->readAll().isEmpty()) << secrets->readAll().keys().join(QStringLiteral(", ")).toStdString();
    // Selecting the store for u1 would open again the data that is being destroyed.
    EXPECT_FALSE(recorder->steps.contains(QStringLiteral("store.select u1")));
    EXPECT_FALSE(state.signedIn());
}

TEST_F(AppLockTest, ALockDestroyedDuringTheWipeIsNotTouchedWhenTheWipeReturns)
{
    AppState& state = startLocked();
    state.preferences()->setInt(QStringLiteral("app_lock_failed_attempts"), 2);
    neighbours->heldStep = QStringLiteral("store.destroyAll");
    QCoro::Task<bool> attempt = appLock->unlockApp(QStringLiteral("last guess"));
    ASSERT_TRUE(pumpUntil([&] { return recorder->steps.contains(QStringLiteral("store.destroyAll")); }));
    // Destroys the lock while its own unlock attempt is suspended inside the wipe.
    appLock.reset();
    int changes = 0;
    // Connected only after the reset, so it counts just the changes made once the wait is over.
    QObject::connect(&state, &AppState::changed, &state, [&changes] { ++changes; });
    neighbours->gate.open();

    EXPECT_FALSE(finish(std::move(attempt)));
    // Nothing of the gone lock (its state, its status) is reached once the wipe's wait ends.
    EXPECT_EQ(changes, 0);
    // The wipe still runs to its end: deleting the secrets does not depend on the lock being
    // alive.
    EXPECT_TRUE(secrets->readAll().isEmpty());
    EXPECT_FALSE(state.signedIn());
}

TEST_F(AppLockTest, TheWipeOnALinkedComputerRevokesItAndLogsARefusedRevoke)
{
    for (const bool revoked : {true, false}) {
        SCOPED_TRACE(revoked ? "revoked" : "not revoked");
        // A new log for each round, so the failure lines counted below belong to this round alone.
        sendLog = std::make_shared<SendDiagnostics>(clock);
        AppState& state = startLocked();
        // The log becomes enabled through the event loop, so the test waits for that before
        // causing the line it looks for.
        ASSERT_TRUE(pumpUntil([&] { return sendLog->isEnabled(); }));
        const QString origin = state.config().origin();
        state.session().token = linkedToken();
        neighbours->revokeAnswer = revoked;
        state.preferences()->setInt(QStringLiteral("app_lock_failed_attempts"), 2);

        EXPECT_FALSE(unlock(QStringLiteral("last guess")));
        EXPECT_TRUE(recorder->steps.contains(QStringLiteral("linked.revokeThisComputer")));
        EXPECT_EQ(neighbours->revokedToken, linkedToken());
        // Asked where the session lived, not at the origin the wipe went back to.
        EXPECT_EQ(neighbours->revokedAt, origin);
        // For a linked computer the revoke takes the place of both the push step and the logout.
        EXPECT_FALSE(recorder->steps.contains(QStringLiteral("push.unregister")));
        EXPECT_EQ(server.count("POST", QStringLiteral("/auth/logout")), 0);
        const QStringList failures = sendLog->lines().filter(QStringLiteral("wipe: this computer's revoke failed"));
        // A refused revoke leaves one line in the log and nothing more; the wipe ends with the
        // same status either way.
        EXPECT_EQ(failures.size(), revoked ? 0 : 1) << sendLog->text().toStdString();
        EXPECT_EQ(state.status(), wipedText());
    }
}

TEST_F(AppLockTest, TheWipeTellsTheJoinedServicesAndSettlesThemBeforeTheStoreGoes)
{
    AppState& state = startLocked();
    lifecycle->addSessionEnd(std::make_shared<RecordingSessionEnd>(recorder));
    state.preferences()->setInt(QStringLiteral("app_lock_failed_attempts"), 2);
    EXPECT_FALSE(unlock(QStringLiteral("last guess")));

    const QStringList& steps = recorder->steps;
    const auto at = [&](const char* step) { return steps.indexOf(QString::fromLatin1(step)); };
    // The joined services hear of the end before any other step, while the session is still whole.
    ASSERT_EQ(steps.value(0), QStringLiteral("end.ending"));
    EXPECT_LT(at("end.invalidated"), at("delete all secrets"));
    EXPECT_LT(at("outbox.endSession"), at("end.wiped"));
    EXPECT_LT(at("end.wiped"), at("end.settle"));
    // Directly before, with no step in between: once the services have settled, nothing else may
    // start work on the store.
    EXPECT_EQ(at("end.settle") + 1, at("store.destroyAll"));
    EXPECT_LT(at("store.destroyAll"), at("end.forgotten"));
    EXPECT_EQ(state.status(), wipedText());
}

TEST_F(AppLockTest, WipeCompletesWithTheServerUnreachable)
{
    AppState& state = startLocked();
    state.preferences()->setInt(QStringLiteral("app_lock_failed_attempts"), 2);
    // The 503 makes the logout fail; what has to be removed on this computer does not depend on
    // the answer.
    server.route("POST", QStringLiteral("/auth/logout"), FakeReply::json("{}", 503));
    EXPECT_FALSE(unlock(QStringLiteral("last guess")));
    EXPECT_TRUE(secrets->readAll().isEmpty());
    EXPECT_EQ(state.status(), wipedText());
    // With the hash gone there is no password left to ask for, so the wiped app is open and signed
    // out.
    EXPECT_FALSE(state.locked());
    EXPECT_FALSE(state.signedIn());
}

TEST_F(AppLockTest, AnAnswerAfterLeavingTheFrontIsNotCounted)
{
    const auto held = std::make_shared<HeldKdf>();
    // Replaced before startLocked(), because a lock is handed its derivation when it is built.
    kdf = held;
    AppState& state = startLocked();
    QCoro::Task<bool> attempt = appLock->unlockApp(QStringLiteral("wrong"));
    // One press at a time: the second answers at once while the first derivation runs.
    EXPECT_FALSE(finish(appLock->unlockApp(kPassword)));
    // Leaving the front ends the attempt while its derivation still waits at the gate.
    state.updateLifecycleState(AppLifecycleState::hidden);
    held->gate.open();
    EXPECT_FALSE(finish(std::move(attempt)));
    // The derivation did finish, and with a wrong password, but its verdict is dropped: no failure
    // is stored and no status is shown.
    EXPECT_EQ(storedFailures(), 0);
    EXPECT_EQ(state.status(), QString());
}

TEST_F(AppLockTest, HidingLocksAndInactiveDoesNot)
{
    AppState& state = startLocked();
    ASSERT_TRUE(unlock(kPassword));
    // Taken after the first unlock, so that only suspends caused by the changes below count.
    const int suspends = localData->suspends;
    state.updateLifecycleState(AppLifecycleState::inactive);
    EXPECT_FALSE(state.locked());
    for (const AppLifecycleState background :
         {AppLifecycleState::hidden, AppLifecycleState::paused, AppLifecycleState::detached}) {
        state.updateLifecycleState(AppLifecycleState::resumed);
        // Each round needs an open app, since the one before left it locked. In the first round it
        // is still open, and unlocking again simply answers true.
        ASSERT_TRUE(unlock(kPassword));
        state.updateLifecycleState(background);
        EXPECT_TRUE(state.locked());
        // The session stays in memory; only the decrypted caches go.
        EXPECT_TRUE(state.signedIn());
    }
    EXPECT_GT(localData->suspends, suspends);
}

TEST_F(AppLockTest, ChangeAndTurnOffCountWrongCurrentPasswords)
{
    kdf = std::make_shared<QuickKdf>();
    AppState& state = start();
    finish(appLock->setupAppPassword(QStringLiteral("first password")));
    EXPECT_TRUE(state.lock().appLockEnabled);
    EXPECT_FALSE(state.locked());
    const QString firstHash = *secrets->read(kHashKey);
    EXPECT_TRUE(firstHash.startsWith(QStringLiteral("pbkdf2-sha256:240000:")));

    EXPECT_FALSE(finish(appLock->changeAppPassword(QStringLiteral("wrong one"), QStringLiteral("second password"))));
    EXPECT_EQ(state.status(), wrongText());
    EXPECT_FALSE(finish(appLock->turnOffAppPassword(QStringLiteral("wrong two"))));
    // One wrong try at changing and one at turning off add up, under the same key that unlocking
    // counts in, so the three ways share one limit.
    EXPECT_EQ(storedFailures(), 2);
    EXPECT_EQ(secrets->read(kHashKey), firstHash);
    // Too short: refused before anything is checked or counted.
    EXPECT_FALSE(finish(appLock->changeAppPassword(QStringLiteral("first password"), QStringLiteral(" abc  "))));
    // Still 2: the current password was right this time, but a refused new one neither adds to the
    // count nor resets it.
    EXPECT_EQ(storedFailures(), 2);

    EXPECT_TRUE(finish(appLock->changeAppPassword(QStringLiteral("first password"), QStringLiteral("second password"))));
    EXPECT_NE(secrets->read(kHashKey), firstHash);
    // A successful change resets the count, just as an unlock does.
    EXPECT_EQ(storedFailures(), 0);
    EXPECT_TRUE(finish(appLock->turnOffAppPassword(QStringLiteral("second password"))));
    EXPECT_FALSE(secrets->containsKey(kHashKey));
    EXPECT_FALSE(state.lock().appLockEnabled);
    EXPECT_FALSE(state.locked());
}

TEST_F(AppLockTest, SetUpWhileGoingToTheBackgroundLeavesTheAppLocked)
{
    AppState& state = start();
    QCoro::Task<void> setup = appLock->setupAppPassword(kPassword); // hashed on a worker at full count
    // The password is not stored yet at this moment, so going to the background finds nothing to
    // lock with. Set-up itself has to notice, when it finishes, that the app is no longer in
    // front.
    state.updateLifecycleState(AppLifecycleState::hidden);
    finish(std::move(setup));
    EXPECT_TRUE(secrets->containsKey(kHashKey));
    EXPECT_TRUE(state.locked());
}

TEST_F(AppLockTest, ALockedStartReadsTheSessionAheadAndTheUnlockTakesItOver)
{
    AppState& state = start();
    secrets->write(kHashKey, storedHash(kPassword));
    secrets->write(QStringLiteral("token"), QStringLiteral("tok-1"));
    account->cachedUser = user(QStringLiteral("u1"));
    state.session().localSessionStarted = false; // as in a new run: the start without a password above is gone
    // The earlier start made calls of its own; they are cleared so that the list below holds only
    // this run's.
    account->calls.clear();
    frames.clear();
    runSync(state.init());
    EXPECT_FALSE(state.hasPreparedLocalSession()) << "nothing is read before the first frame";
    // The list is swapped for an empty one before the callbacks run, so a callback that asks for
    // another frame does not change the list being walked.
    for (const auto& frame : std::exchange(frames, {})) frame();
    ASSERT_TRUE(pumpUntil([&] { return state.hasPreparedLocalSession(); }));
    // The order counts: the cached user tells whom to bind, and the contacts are loaded after
    // that.
    EXPECT_EQ(account->calls, (QStringList{QStringLiteral("loadCachedUser"), QStringLiteral("bind u1"),
                                          QStringLiteral("loadContacts")}));
    EXPECT_FALSE(state.signedIn()) << "nothing of the session shows before the unlock";

    ASSERT_TRUE(unlock(kPassword));
    ASSERT_TRUE(pumpUntil([&] { return state.session().localSessionStarted; }));
    EXPECT_TRUE(state.signedIn());
    // Still one call each after the unlock: it used what was read ahead instead of reading again.
    EXPECT_EQ(account->calls.count(QStringLiteral("loadCachedUser")), 1);
    EXPECT_EQ(account->calls.count(QStringLiteral("loadContacts")), 1);
}

TEST_F(AppLockTest, ASessionClearDropsTheReadAheadSoTheUnlockReadsAgain)
{
    AppState& state = start();
    secrets->write(kHashKey, storedHash(kPassword));
    secrets->write(QStringLiteral("token"), QStringLiteral("tok-1"));
    account->cachedUser = user(QStringLiteral("u1"));
    state.session().localSessionStarted = false;
    runSync(state.init());
    // Called directly instead of through the first frame, since only the result of the reading
    // matters here.
    runSync(state.prepareLocalSessionForUnlock());
    ASSERT_TRUE(state.hasPreparedLocalSession());
    // Clearing has to drop what was read ahead as well; otherwise the unlock would bring the
    // cleared session back.
    runSync(lifecycle->clearSession(QString()));
    EXPECT_FALSE(state.hasPreparedLocalSession());
    // The password outlives the session: clearing removes the token but leaves the hash, so the
    // same password still opens the app.
    ASSERT_TRUE(unlock(kPassword));
    ASSERT_TRUE(pumpUntil([&] { return state.session().localSessionStarted; }));
    EXPECT_FALSE(state.signedIn()) << "the cleared session's token is gone";
}

TEST_F(AppLockTest, HidingClearsTheDecryptedMediaAfterTheRunningDecryptionsAlsoWithoutAPassword)
{
    AppState& state = start();
    Gate decrypting;
    // The gate is a parameter and not a capture, because a coroutine's frame keeps its parameters
    // but not the captures of the lambda.
    auto decryption = [](Gate& gate) -> QCoro::Task<QString> {
        co_await gate.wait();
        co_return QStringLiteral("/clear/m1.jpg");
    };
    // Makes the state aware of a running decryption, which the clear then has to wait for.
    state.trackMediaLoad(QStringLiteral("m1"), SharedTask<QString>(decryption(decrypting)));
    state.updateLifecycleState(AppLifecycleState::hidden);
    // Gives a clear that does not wait the chance to run, so the 0 below means it is held back and
    // not merely late.
    QCoreApplication::processEvents();
    EXPECT_EQ(localData->mediaClears, 0) << "the decryption still writes its clear copy";
    // A second trip to the background queues behind the first clear.
    state.updateLifecycleState(AppLifecycleState::resumed);
    state.updateLifecycleState(AppLifecycleState::paused);
    EXPECT_EQ(localData->mediaClears, 0);
    decrypting.open();
    // Two trips to the background give two clears; the second is queued and not merged into the
    // first.
    EXPECT_TRUE(pumpUntil([&] { return localData->mediaClears == 2; }));

    state.updateLifecycleState(AppLifecycleState::resumed);
    state.updateLifecycleState(AppLifecycleState::inactive);
    QCoreApplication::processEvents();
    EXPECT_EQ(localData->mediaClears, 2) << "inactive keeps the cache";
}

// The number is the count including the failure just made: 1 and 2 say the password was wrong, 3
// says the data was wiped.
TEST(AppLockTexts, FailureStatusSwitchesAtTheLastAttempt)
{
    const LocalText english(AppLanguage::en);
    EXPECT_EQ(appPasswordFailureStatus(english, 1), wrongText());
    EXPECT_EQ(appPasswordFailureStatus(english, 2), wrongText());
    EXPECT_EQ(appPasswordFailureStatus(english, 3), wipedText());
}

} // namespace
} // namespace kavo::test
