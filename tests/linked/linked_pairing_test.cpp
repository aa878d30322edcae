// Sign-in by pairing: the login, the code, the phone's approval and the session it installs; revocation.
#include "base/api_exception.h"
#include "linked/linked_device_strings.h"
#include "linked/linked_key_directory.h"
#include "platform/secret_store.h"
#include "session/contact_key_pins.h"
#include "session/secure_store_keys.h"
#include "tests/linked/linked_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Drives a desktop sign-in through the real controller against a scripted server and a hand-moved
// clock. A login leaves a pairing in the controller. The test then scripts the status answer
// through routes, moves the clock so that the poll timer fires, and pumps events until the awaited
// state shows. The order matters: an answer has to be scripted before the clock moves, because the
// poll picks up whatever is set at that moment. What a completed or failed pairing leaves behind
// is read from two places, the session state in memory and the secure store.
QString linked(const char* key)
{
    return linkedDeviceTextFor(AppLanguage::en, QString::fromLatin1(key));
}

class LinkedPairing : public LinkedTest {
protected:
    Json meJson() const { return Json{{"id", "me"}, {"username", "mia"}}; }
    void startPairing()
    {
        runSync(controller->startDesktopLogin(QStringLiteral("mia"), QStringLiteral("secret"), QStringLiteral("Desk")));
        ASSERT_TRUE(controller->pairing().has_value());
    }
    // Drops the pairing and waits until no request of it is out.
    void cancelAndSettle()
    {
        // A request that is out keeps its time-out on the same clock as the poll timer, so a timer
        // count of zero covers both. Without this wait a late answer could fall into the next
        // pairing of a table-driven test.
        controller->cancelDesktopLogin();
        ASSERT_TRUE(pumpUntil([&] { return clock.pendingTimers() == 0; }));
    }
    // Fires the next poll and waits until its answer (or its failure) was handled.
    [[nodiscard]] bool pollOnce()
    {
        // The counter is read before the clock moves, so a change made during the advance itself
        // is counted too. Read afterwards, it could leave the wait hanging on a change that has
        // already passed.
        const int seen = changes;
        // With no timer pending there is no poll to wait for, so the caller's assertion fails at
        // once. The next timer need not be a poll: while a request is being held, it is that
        // request's time-out.
        if (!clock.advanceToNextTimer()) return false;
        return pumpUntil([&] { return changes > seen; });
    }
};

TEST_F(LinkedPairing, TheWholeRoadFromLoginToSelfRevocation)
{
    // The user name is padded with spaces and the device name is one zero-width space. The body
    // must carry the trimmed "mia" and, as the name has nothing visible in it, the fallback
    // "desk".
    runSync(controller->startDesktopLogin(QStringLiteral(" mia "), QStringLiteral("secret"), QStringLiteral("\u200B")));
    ASSERT_TRUE(routes.loginBody.has_value());
    EXPECT_EQ((*routes.loginBody)["username"], "mia");
    EXPECT_EQ((*routes.loginBody)["device_name"], "desk");
    EXPECT_EQ((*routes.loginBody)["platform"], "windows");
    ASSERT_TRUE(controller->pairing().has_value());
    EXPECT_EQ(controller->pairing()->pairingCode, QStringLiteral("123456"));

    // Still waiting: the next poll keeps the pairing.
    ASSERT_TRUE(advanceAndSettle(std::chrono::seconds(2)));
    EXPECT_EQ(server.count("GET", QStringLiteral("/auth/devices/status")), 1);
    EXPECT_EQ(controller->pairing()->status, DesktopPairingStatus::waiting);

    // The token's expiry is in whole seconds while the clock counts microseconds, hence the
    // division; 30 * 86400 puts the end 30 days ahead.
    const QString sessionToken = linkedTestToken(kMe, kSession, clock.now().micros() / 1'000'000 + 30 * 86400);
    routes.me = meJson();
    routes.approvePending(sessionToken, meJson());
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(pumpUntil([&] { return state_->session().token == sessionToken; }));
    EXPECT_FALSE(controller->pairing().has_value());
    EXPECT_EQ(secrets->read(secure_keys::token), sessionToken);
    EXPECT_TRUE(secrets->read(secure_keys::linkedDeviceSession)->contains(QStringLiteral("\"device\"")));
    EXPECT_EQ(controller->endpoint(), QStringLiteral("d:") + kSession);
    // The media id goes into the path percent-encoded, so the space in "a b" becomes %20.
    EXPECT_TRUE(controller->mediaPath(QStringLiteral("a b")).startsWith(QStringLiteral("/devices/media/a%20b")));
    // The receive loop started with the session.
    ASSERT_TRUE(pumpUntil([&] { return server.count("GET", QStringLiteral("/devices/sync")) >= 1; }));

    // A send is sealed once per device of both users; the own phone opens its copy.
    ownKey = runSync(cryptoService->ensurePublicKey());
    publishDirectories();
    const std::optional<DeliveryPlan> plan = runSync(controller->deliveryPlan(kPeer));
    ASSERT_TRUE(plan.has_value());
    RelayedMessage outgoing;
    outgoing.body = QStringLiteral("hi from the desk");
    outgoing.clientMessageId = QStringLiteral("client-1");
    outgoing.messageType = QStringLiteral("text");
    outgoing.receiverId = kPeer;
    // The primary copy is supplied by the caller as a coroutine; the other copies are sealed by
    // the controller from the message itself.
    auto primary = []() -> QCoro::Task<QString> { co_return QStringLiteral("v1-envelope"); };
    runSync(controller->send(outgoing, primary, *plan));
    ASSERT_EQ(routes.sends.size(), 1u);
    const Json& copies = routes.sends.front()["envelopes"];
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(openAsPhone(copies[2], QStringLiteral("client-1")).body, QStringLiteral("hi from the desk"));

    // A copy from the peer's phone arrives with the loop's next round, is stored and acknowledged.
    routes.copies.push_back(copyFrom(peerPhone, kPeer, QStringLiteral("p"),
                                     QStringLiteral("11111111-1111-4111-8111-111111111111"), QStringLiteral("m-1"),
                                     QStringLiteral("hello desk")));
    // The loop pauses on the test clock between rounds, so each check also moves it one second.
    // The list empties once the server has the acknowledgement, which makes it a sign that the
    // copy was fully handled.
    ASSERT_TRUE(pumpUntil([&] {
        clock.advance(std::chrono::seconds(1));
        return routes.copies.empty();
    }));
    ASSERT_TRUE(stored(QStringLiteral("m-1")));
    EXPECT_EQ(stored(QStringLiteral("m-1"))->body(), QStringLiteral("hello desk"));
    EXPECT_EQ(arrived, QStringList{QStringLiteral("m-1")});

    routes.routeDevice(kSession);
    runSync(lifecycle->logout());
    // The logout names its own session to the server and also clears the token here, in memory as
    // well as in the store.
    EXPECT_EQ(routes.revoked, QStringList{kSession});
    EXPECT_FALSE(state_->session().token.has_value());
    EXPECT_FALSE(secrets->read(secure_keys::token).has_value());
}

TEST_F(LinkedPairing, SignInsOfOneInstallationSendOneDeviceIdUntilTheStoreIsEmptied)
{
    // Each call starts a complete login, even while the pairing of the call before it is still
    // waiting, and reads the id from the newest request body.
    const auto sentDeviceId = [&] {
        runSync(controller->startDesktopLogin(QStringLiteral("mia"), QStringLiteral("secret"), QStringLiteral("desk")));
        return QString::fromStdString((*routes.loginBody)["device_id"].get<std::string>());
    };
    const QString first = sentDeviceId();
    // The id embeds the clock's milliseconds at the time it was made. The pattern is built from
    // the same clock, so the clock must not move between the login and this check.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^device-%1-\\d+$").arg(clock.now().millis())).match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(secrets->read(QStringLiteral("device_id")), first);
    EXPECT_EQ(sentDeviceId(), first);
    // The wipe empties the secure store; the next sign-in makes a new id.
    secrets->removeAll();
    // Moving the clock gives the new id another millisecond part, so it differs from the first
    // whatever its trailing digits are.
    clock.advance(std::chrono::seconds(1));
    const QString next = sentDeviceId();
    EXPECT_NE(next, first);
    EXPECT_EQ(secrets->read(QStringLiteral("device_id")), next);
}

TEST_F(LinkedPairing, AnApprovalForAnotherUserEndsAsFailedAndInstallsNothing)
{
    runSync(controller->startDesktopLogin(QStringLiteral("mia"), QStringLiteral("secret"), QStringLiteral("Desk")));
    // The user record in the approval is the right one; only the user named inside the token
    // differs. That mismatch alone has to stop the sign-in.
    routes.approvePending(linkedTestToken(QStringLiteral("someone"), kSession, 4'000'000'000), meJson());
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(pumpUntil([&] { return controller->pairing()->status != DesktopPairingStatus::waiting; }));
    EXPECT_EQ(controller->pairing()->status, DesktopPairingStatus::failed);
    EXPECT_EQ(controller->pairing()->message, QStringLiteral("The code expired. Sign in again."));
    EXPECT_FALSE(state_->session().token.has_value());
    EXPECT_FALSE(secrets->read(secure_keys::token).has_value());
}

TEST_F(LinkedPairing, TheLocalExpiryCountsFromReceiptOnTheMonotonicClock)
{
    runSync(controller->startDesktopLogin(QStringLiteral("mia"), QStringLiteral("secret"), QStringLiteral("Desk")));
    // Setting the wall clock far ahead does not end the pairing: only elapsed time does.
    clock.setWallTime(clock.now().plusMicros(3'600'000'000));
    ASSERT_TRUE(advanceAndSettle(std::chrono::seconds(2)));
    EXPECT_EQ(server.count("GET", QStringLiteral("/auth/devices/status")), 1);
    EXPECT_EQ(controller->pairing()->status, DesktopPairingStatus::waiting);
    // The rejection arriving two seconds later shows that polling went on after the jump of one
    // hour.
    routes.rejectPending();
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(pumpUntil([&] { return controller->pairing()->status == DesktopPairingStatus::rejected; }));
}

TEST_F(LinkedPairing, ThePasswordIsNotSentToAPlainRemoteOrigin)
{
    state_->saveConfig(AppConfig(QStringLiteral("http://example.com"), AppLanguage::en));
    // The refusal comes out of the login call itself and not as a failed pairing, so there is no
    // pairing to cancel afterwards.
    EXPECT_THROW(runSync(controller->startDesktopLogin(QStringLiteral("mia"), QStringLiteral("secret"), QString())),
                 StateError);
    EXPECT_FALSE(routes.loginBody.has_value());
    EXPECT_FALSE(controller->pairing().has_value());
}

TEST_F(LinkedPairing, AComputerSignedInByPairingKnowsItsOwnKeyAndShowsSafetyCodes)
{
    startPairing();
    const QString sessionToken = linkedTestToken(kMe, kSession, clock.now().micros() / 1'000'000 + 30 * 86400);
    routes.me = meJson();
    routes.approvePending(sessionToken, meJson());
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(pumpUntil([&] { return state_->session().token == sessionToken; }));

    ownKey = runSync(cryptoService->ensurePublicKey());
    // The safety code is computed from the own key and the peer's, so the key noted in the state
    // has to be the one the crypto service hands out.
    EXPECT_EQ(state_->keyNotices().localIdentityKey, ownKey);
    publishDirectories();
    ContactKeyPins::Ports ports;
    ports.linked = std::make_shared<LinkedKeyDirectory>(*controller);
    ContactKeyPins pins(*state_, *lifecycle, *store, ports);
    // The refresh has to come first: safetyCodeWith is a plain call that cannot wait for a
    // request, so it answers from the directories already fetched.
    runSync(controller->refreshForSafetyCode(kPeer));
    EXPECT_TRUE(pins.safetyCodeWith(peerPhone.publicKey(), kPeer).has_value());
    runSync(controller->endSession());
}

TEST_F(LinkedPairing, ACompletionThatFailsAfterInstallingTheTokenLeavesNothingBehind)
{
    startPairing();
    // Only the write of linkedDeviceSession fails and the other keys go through. The completion
    // therefore breaks off part-way and has to take back whatever it had already put into the
    // state and the store.
    secrets->beforeWrite = [](const QString& key) {
        if (key == secure_keys::linkedDeviceSession) throw StateError("The secure store refused the write");
    };
    routes.approvePending(linkedTestToken(kMe, kSession, clock.now().micros() / 1'000'000 + 30 * 86400), meJson());
    ASSERT_TRUE(pollOnce());
    // pollOnce returns on the first change, which may come before the completion has run to its
    // end, so the status is awaited separately.
    ASSERT_TRUE(pumpUntil([&] { return controller->pairing()->status != DesktopPairingStatus::waiting; }));
    EXPECT_EQ(controller->pairing()->status, DesktopPairingStatus::failed);
    EXPECT_EQ(controller->pairing()->message, linked("desktopExpired"));
    EXPECT_FALSE(state_->session().token.has_value());
    EXPECT_FALSE(state_->session().user.has_value());
    EXPECT_FALSE(state_->session().boundAccountId.has_value());
    EXPECT_FALSE(state_->keyNotices().localIdentityKey.has_value());
    for (const QString& key : {secure_keys::token, secure_keys::linkedDeviceSession, secure_keys::cachedUser})
        EXPECT_FALSE(secrets->read(key).has_value()) << key.toStdString();
    EXPECT_FALSE(controller->loopRunning());
}

TEST_F(LinkedPairing, TheLoginsPollIntervalIsTakenFromOneToTenSecondsElseTwo)
{
    // Values outside the range are replaced, not clamped: 11 gives 2 and not 10. A fraction such
    // as 2.5 or the string "5" counts as unusable even though its value would lie within the
    // range.
    const struct {
        std::optional<Json> pollAfter;
        std::int64_t seconds;
    } cases[] = {
        {Json(1), 1}, {Json(10), 10}, {Json(0), 2}, {Json(11), 2}, {Json(2.5), 2}, {Json("5"), 2}, {std::nullopt, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pollAfter ? c.pollAfter->dump() : std::string("missing"));
        routes.pollAfter = c.pollAfter;
        startPairing();
        // Reading the wait also moves the clock to that timer, so a poll is now out;
        // cancelAndSettle waits for it before the next case.
        EXPECT_EQ(secondsToNextTimer(), c.seconds);
        cancelAndSettle();
    }
}

TEST_F(LinkedPairing, StatusRefusalsEndThePairingOrPollAgainAsTheirKindSays)
{
    // The status code alone does not decide. A 403 ends the pairing only with the detail
    // device_pairing_rejected, while any other 403 is polled again after the usual 2 seconds. A
    // 429 keeps the pairing too but stretches the wait to 10.
    const struct {
        FakeReply reply;
        DesktopPairingStatus status;
        std::optional<QString> message;
        std::int64_t nextPoll; // seconds; 0 when polling stopped
    } cases[] = {
        {FakeReply::json(R"({"detail":"device_pairing_rejected"})", 403), DesktopPairingStatus::rejected,
         linked("desktopRejected"), 0},
        {FakeReply::json(R"({"detail":"Invalid token"})", 401), DesktopPairingStatus::expired, linked("desktopRequestLost"), 0},
        {FakeReply::json(R"({"detail":"Gone"})", 410), DesktopPairingStatus::expired, linked("desktopRequestLost"), 0},
        {FakeReply::json(R"({"detail":"Conflict"})", 409), DesktopPairingStatus::failed, linked("desktopExpired"), 0},
        {FakeReply::json(R"({"detail":"Too many requests"})", 429), DesktopPairingStatus::waiting, std::nullopt, 10},
        {FakeReply::json(R"({"detail":"Forbidden"})", 403), DesktopPairingStatus::waiting, std::nullopt, 2},
        {FakeReply::json(R"({"detail":"Server error"})", 500), DesktopPairingStatus::waiting, std::nullopt, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.status);
        startPairing();
        routes.answerStatus(c.reply);
        ASSERT_TRUE(pollOnce());
        EXPECT_EQ(controller->pairing()->status, c.status);
        EXPECT_EQ(controller->pairing()->message, c.message);
        // A server that answered is not offline.
        EXPECT_EQ(controller->pairing()->unreachablePolls, 0);
        if (c.nextPoll > 0) EXPECT_EQ(secondsToNextTimer(), c.nextPoll);
        else EXPECT_EQ(clock.pendingTimers(), 0u);
        cancelAndSettle();
        // A scripted answer stays in force until it is replaced. It is put back only after the
        // cancel, when no poll of this case can still pick it up.
        routes.answerStatus(FakeReply::json(R"({"status":"pending"})"));
    }
}

TEST_F(LinkedPairing, ASignInTheServerLostAfterTheCodeRanOutReadsAsExpired)
{
    // A code valid for three seconds: the second poll falls in the grace after it.
    routes.expiresAt = clock.now().plusMicros(3'000'000).toIso();
    startPairing();
    ASSERT_TRUE(pollOnce());
    routes.answerStatus(FakeReply::json(R"({"detail":"Gone"})", 410));
    ASSERT_TRUE(pollOnce());
    EXPECT_EQ(server.count("GET", QStringLiteral("/auth/devices/status")), 2);
    EXPECT_EQ(controller->pairing()->status, DesktopPairingStatus::expired);
    // Polls fall at 2 and 4 seconds and the code ends at 3. The same 410 before that end reads as
    // desktopRequestLost; here the elapsed time turns it into desktopExpired.
    EXPECT_EQ(controller->pairing()->message, linked("desktopExpired"));
}

TEST_F(LinkedPairing, AnUnreachableServerShowsOfflineAndIsPolledWithBackOffUntilItAnswers)
{
    startPairing();
    server.hold("GET", QStringLiteral("/auth/devices/status"));
    std::vector<std::int64_t> waits;
    for (int failed = 1; failed <= 5; ++failed) {
        // This fires the poll as well as measuring its wait, so the next line finds the request
        // held at the server. The pollOnce after it then runs into that request's time-out.
        waits.push_back(secondsToNextTimer());
        ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
        // No answer within the request's time-out.
        ASSERT_TRUE(pollOnce());
        ASSERT_EQ(controller->pairing()->unreachablePolls, failed);
        EXPECT_EQ(controller->pairing()->status, DesktopPairingStatus::waiting);
        ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 0; }));
    }
    // The first 2 is the normal interval. After failures one to four the waits are 2, 4, 8 and 10,
    // where doubling alone would have given 16 for the last.
    EXPECT_EQ(waits, (std::vector<std::int64_t>{2, 2, 4, 8, 10}));

    // The server is back: the next answer clears the notice.
    server.unhold("GET", QStringLiteral("/auth/devices/status"));
    EXPECT_EQ(secondsToNextTimer(), 10);
    ASSERT_TRUE(pumpUntil([&] { return controller->pairing()->unreachablePolls == 0; }));
    EXPECT_EQ(controller->pairing()->status, DesktopPairingStatus::waiting);

    // It lost the pending sign-in while it was gone; the code itself is still valid here.
    routes.pendingToken = QStringLiteral("another-pending-token");
    // One timer left and nothing held means that the last answer was handled and only the next
    // poll is scheduled, so pollOnce cannot hit a request's time-out instead.
    ASSERT_TRUE(pumpUntil([&] { return clock.pendingTimers() == 1 && server.openHeld() == 0; }));
    ASSERT_TRUE(pollOnce());
    EXPECT_EQ(controller->pairing()->status, DesktopPairingStatus::expired);
    EXPECT_EQ(controller->pairing()->message, linked("desktopRequestLost"));
    // If both texts were equal, the check above could not tell a lost request from an expired
    // code.
    EXPECT_NE(linked("desktopRequestLost"), linked("desktopExpired"));
}

} // namespace
} // namespace kavo::test
